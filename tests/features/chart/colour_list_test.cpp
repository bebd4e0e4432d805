// The colour list's modes: which buttons a mode offers and what a press does in it.
#include <gtest/gtest.h>

#include "features/chart/symbol_viewer.h"

namespace {

enum { BROWSING = 0, EDITING = 1 };

// Enter is the key of both done and save, Esc of can: exactly one of done and save is
// active in each mode, so Enter ends the list while browsing and saves while editing.
TEST(ColourList, EachModeOffersItsButtons)
{
    const struct {
        bool editing;
        COLOUR_LIST_BUTTONS on;
    } cases[] = {
        {false, {true, false, false, true, true}},
        {true, {false, true, true, false, true}},
    };
    for (const auto &c : cases) {
        const COLOUR_LIST_BUTTONS on = colour_list_buttons(c.editing);
        EXPECT_EQ(on.done, c.on.done) << c.editing;
        EXPECT_EQ(on.can, c.on.can) << c.editing;
        EXPECT_EQ(on.save, c.on.save) << c.editing;
        EXPECT_EQ(on.print, c.on.print) << c.editing;
        EXPECT_TRUE(on.merge) << "merge in every mode";
        EXPECT_NE(on.done, on.save) << "Enter has one button";
    }
}

TEST(ColourList, APressActsAndSetsTheMode)
{
    const struct {
        int mode, control, action, mode_after;
        const char *why;
    } cases[] = {
        {BROWSING, CL_FIELD, CL_EDIT, EDITING, "a press on a field starts editing"},
        {EDITING, CL_FIELD, CL_EDIT, EDITING, "and on the other field goes on editing"},
        {BROWSING, CL_DONE, CL_END, BROWSING, "done ends the list"},
        {BROWSING, CL_PRINT, CL_END_PRINT_KEY, BROWSING, "print ends it and prints the key"},
        {BROWSING, CL_MERGE, CL_MERGE_ENTRIES, BROWSING, "merge while browsing"},
        {EDITING, CL_MERGE, CL_MERGE_ENTRIES, EDITING, "merge while editing keeps editing"},
        {EDITING, CL_CAN, CL_DROP_EDIT, BROWSING, "can drops the correction"},
        {EDITING, CL_SAVE, CL_SAVE_ENTRY, BROWSING, "save keeps it"},
        {BROWSING, CL_CAN, CL_NOTHING, BROWSING, "nothing to drop while browsing"},
        {BROWSING, CL_SAVE, CL_NOTHING, BROWSING, "nothing to save while browsing"},
        {EDITING, CL_DONE, CL_NOTHING, EDITING, "no end while a correction is open"},
        {EDITING, CL_PRINT, CL_NOTHING, EDITING, "no printing while a correction is open"},
    };
    for (const auto &c : cases) {
        const COLOUR_LIST_PRESS step = colour_list_press(c.mode == EDITING, c.control);
        EXPECT_EQ(step.action, c.action) << c.why;
        EXPECT_EQ(step.editing, c.mode_after == EDITING) << c.why;
    }
}

}  // namespace
