#include "frmMdbV40.h"

void ShowMdbV40(QWidget*, const QString&, const std::function<void(const QString&)>&)
{
}
