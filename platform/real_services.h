#pragma once
void InstallRealServices();
