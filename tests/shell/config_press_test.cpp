// The configuration dialog's decisions: what a press does, and when the dialog takes
// its compact layout.
#include <gtest/gtest.h>

#include "shell/config.h"

namespace {

TEST(ConfigDecision, APressDoesWhatItsControlSays)
{
    const struct {
        int control;
        bool chart_loaded;
        int action;
        const char *why;
    } cases[] = {
        {CFG_OK, false, CFG_APPLY, "OK applies"},
        {CFG_OK, true, CFG_APPLY, "also with a chart"},
        {CFG_CANCEL, true, CFG_CLOSE, "CANCEL changes nothing"},
        {CFG_SAVE, true, CFG_WRITE, "SAVE writes the file and stays"},
        {CFG_SIZE_FIELD, false, CFG_EDIT, "the size is edited without a chart"},
        {CFG_SIZE_FIELD, true, CFG_REFUSE, "but not while a chart is loaded"},
        {CFG_OTHER_FIELD, false, CFG_NOTHING, "the other fields are reached by their keys"},
        {CFG_DISPLAY_BOX, true, CFG_CHOOSE, "a display box is chosen"},
        {-1, false, CFG_NOTHING, "a press on nothing"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(config_press(c.control, c.chart_loaded), c.action) << c.why;
}

// The roomy layout fits while top + 25 font + 66 < bottom: its last free-memory line
// ends at top + 23 font + 58 and must stay more than 3 pixels above the buttons, which
// start 2 font + 5 above the bottom.
TEST(ConfigDecision, TheCompactLayoutWhereTheRoomyOneMeetsTheButtons)
{
    const struct {
        int font, top, bottom;
        bool compact;
        const char *why;
    } cases[] = {
        {14, 19, 436, false, "one pixel to spare"},  {14, 19, 435, true, "none to spare"},
        {14, 19, 464, false, "8 x 14 on 480 lines"}, {14, 19, 334, true, "8 x 14 on 350 lines"},
        {8, 13, 334, false, "8 x 8 on 350 lines"},   {16, 21, 384, true, "8 x 16 on 400 lines"},
        {16, 21, 584, false, "8 x 16 on 600 lines"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(config_compact(c.font, c.top, c.bottom), c.compact) << c.why;
}

}  // namespace
