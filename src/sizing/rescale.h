// sizing/rescale.h — rescaling the chart by whole factors or to a target size: the
// pending rescale is worked out here, shown by the viewer and committed or dropped.
#pragma once

int Scale_menu();                    // 1 when the user chose OK
void Size_calculations();            // the fine periods and change_size from the target size
// 2 nothing pending, else the user's answer to committing: 1 yes, 2 no, 0 cancel
int Check_size();
// 0 committed, -1 failed or cancelled (the chart is then unchanged)
int Save_new_size(int current_height, int current_width);
