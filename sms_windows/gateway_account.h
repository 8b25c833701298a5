#pragma once
// The gateway account commands of the SMS settings window: register,
// unregister, balance and price. The password goes to the gateway only.
class DxSetupPort;

void cmdZhuCe_Click(DxSetupPort& w);
void cmdZhuXiao_Click(DxSetupPort& w);
void cmdBalance_Click(DxSetupPort& w);
void cmdPrice_Click(DxSetupPort& w);
