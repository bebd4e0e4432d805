// The resolution dialog worked by keys: a resolution ticked by its number, OK with none
// ticked, CANCEL, and what the dialog hands back.
#include "features/print/printer_setup.h"
#include "kit/gx_library.h"
#include "print_fixture.h"

namespace printtest {
namespace {

TEST_F(Print, TheResolutionDialogAnswers)
{
    ASSERT_EQ(GXOPENLIB(&pavlom_lib, PAVLOM_RUN_DIR "/pavlom.gxl"), 0);
    // The keys 1 and 2 stand for the two GI records, while the result counts from 0: key 2 gives
    // result 1 and density 300. The GL record of size 0 is no choice.
    const std::string text = "T?PCL?1,8.5,0,300,8\nII 0,2,0,\x1b"
                             "E\nGI 150,3,0,\x1b*a\n"
                             "GI 300,3,0,\x1b*b fine 0\nGL 0,3,1,\x1b*baW\n";
    FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "rb");
    PRINTER_DESCRIPTION d;
    ASSERT_EQ(read_printer_description(f, &d), 0);
    std::fclose(f);
    const struct {
        const char *keys;
        int result, density;
        const char *why;
    } cases[] = {
        {"key 2\nkey Enter\n", 1, 300, "the second resolution"},
        {"key 2\nkey 1\nkey Enter\n", 0, 150, "a tick clears the other"},
        {"key Enter\n", -1, -5, "OK with nothing ticked"},
        {"key 1\nkey Esc\n", -1, -5, "CANCEL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        script(std::string(c.keys) + "shot dialog\n");
        // No resolution has density -5, so finding it afterwards shows that a dialog left without
        // a choice did not touch the caller's value.
        int density = -5;
        float width = 8.5f, height = 0.0f;
        // Filled without a terminating zero, so the comparison below passes only if the dialog
        // itself wrote 25 spaces and the zero after them.
        std::memset(copyright_info, 'x', sizeof copyright_info);
        EXPECT_EQ(Select_dpi(&d, &density, &width, &height, d.Bit_flags, d.pins_per_inch),
                  c.result);
        EXPECT_EQ(density, c.density);
        // Paper size and header line are checked only when a resolution was accepted.
        if (c.result >= 0) {
            EXPECT_FLOAT_EQ(width, 8.5f);
            EXPECT_FLOAT_EQ(height, 0.0f) << "continuous paper shows 0 and stays 0";
            EXPECT_STREQ(copyright_info, std::string(25, ' ').c_str());
        }
    }
    GXCLOSELIB(&pavlom_lib);
}

}  // namespace
}  // namespace printtest
