#include "new_sm_picture.h"

void NewSmPicture::showNewSm(bool on)
{
    port_.showPanelPicture(on);
    port_.showSmsPicture(on);
}

void NewSmPicture::newSmStopped()
{
    port_.showPanelPicture(false);
    // It may have been hidden by the blink.
    port_.showSmsPicture(true);
}
