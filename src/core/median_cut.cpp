// core/median_cut.cpp — splitting the boxes of a median cut. A box is split only when
// it has two cells or more, so every box keeps at least one cell, and its bounds always
// enclose its cells.
#include "core/median_cut.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/input.h"
#include "gui/dialogs.h"
#include "kit/keys.h"

uint8_t median_cut_split(NEWCOLOUR *NewColorSubdiv, int Color_Count, int *NewColorMapSize,
                         int16_t *SortRGBAxis, const char *title)
{
    WINDOW *w = openWait(title, 1);
    while (*NewColorMapSize < Color_Count) {
        updateWait(w, *NewColorMapSize, Color_Count);

        // The choice moves on only to a pair that is strictly wider AND has strictly
        // more cells than the current one: not simply the widest box.
        int MaxSize = -1, MaxEntries = 1, Index = 0;
        for (int i = 0; i < *NewColorMapSize; i++) {
            if (Get_input() == KEY_ESC) {
                closeWait(w);
                return 1;
            }
            for (int a = 0; a < 3; a++)
                if (NewColorSubdiv[i].RGBWidth[a] > MaxSize &&
                    NewColorSubdiv[i].NumEntries > MaxEntries) {
                    MaxSize = NewColorSubdiv[i].RGBWidth[a];
                    MaxEntries = NewColorSubdiv[i].NumEntries;
                    Index = i;
                    *SortRGBAxis = int16_t(a);
                }
        }
        if (MaxSize == -1)
            break;

        NEWCOLOUR &box = NewColorSubdiv[Index];
        const int axis = *SortRGBAxis;
        auto SortArray =
            std::unique_ptr<QCOLOUR *[]>(new (std::nothrow) QCOLOUR *[box.NumEntries]());
        if (!SortArray) {
            closeWait(w);
            return 0;
        }
        QCOLOUR *cell = box.QuantizedColors;
        for (int j = 0; j < box.NumEntries && cell; j++, cell = cell->Pnext)
            SortArray[j] = cell;
        // Stable: cells with equal components keep their list order on every build.
        std::stable_sort(SortArray.get(), SortArray.get() + box.NumEntries,
                         [axis](QCOLOUR *const &x, QCOLOUR *const &y) {
                             return int(x->RGB[axis]) - int(y->RGB[axis]) < 0;
                         });
        for (int j = 0; j < box.NumEntries - 1; j++)
            SortArray[j]->Pnext = SortArray[j + 1];
        SortArray[box.NumEntries - 1]->Pnext = nullptr;
        box.QuantizedColors = SortArray[0];

        // The lower part: from the head up to just before the cell where the running
        // total passes half the box, but at least one cell and never the last one.
        QCOLOUR *last = box.QuantizedColors;
        int32_t Sum = box.Count / 2 - last->Count;
        int NumEntries = 1;
        int32_t Count = last->Count;
        for (;;) {
            QCOLOUR *next = last->Pnext;
            Sum -= next->Count;
            if (Sum < 0 || next->Pnext == nullptr)
                break;
            last = next;
            NumEntries++;
            Count += next->Count;
        }
        QCOLOUR *upper = last->Pnext;
        const int MaxColor = last->RGB[axis] * 16;
        const int MinColor = upper->RGB[axis] * 16;
        last->Pnext = nullptr;

        NEWCOLOUR &added = NewColorSubdiv[*NewColorMapSize];
        added.QuantizedColors = upper;
        added.Count = box.Count - Count;
        box.Count = Count;
        added.NumEntries = uint16_t(box.NumEntries - NumEntries);
        box.NumEntries = uint16_t(NumEntries);
        for (int a = 0; a < 3; a++) {
            added.RGBMin[a] = box.RGBMin[a];
            added.RGBWidth[a] = box.RGBWidth[a];
        }
        added.RGBWidth[axis] = uint8_t(box.RGBMin[axis] + box.RGBWidth[axis] - MinColor);
        added.RGBMin[axis] = uint8_t(MinColor);
        box.RGBWidth[axis] = uint8_t(MaxColor - box.RGBMin[axis]);
        ++*NewColorMapSize;
    }
    closeWait(w);
    return 1;
}
