// sizing/rescale.h — rescaling the chart by whole factors or to a target size.
#pragma once

int Scale_menu();                    // 1 when the user chose OK
