// Print pictures written by the picture writer: the colour key alone as a
// black-and-white GIF, decoded by Pillow.
#include "features/files/gif_writer.h"
#include "features/print/census.h"
#include "kit/save_file.h"
#include "print_fixture.h"

namespace printtest {
namespace {

std::string dos_path(const std::filesystem::path &p)
{
    std::string s = "C:" + p.string();
    for (char &c : s)
        if (c == '/')
            c = '\\';
    return s;
}

TEST_F(Print, TheColourKeyAloneIsAPictureOfTwoEntriesALine)
{
    for (int g = 0; g < 257; g++)
        for (int r = 0; r < 10; r++)
            print_stuff[g][r] = int16_t(g == 0 ? 0 : 0x3FF);
    for (int n = 0; n < 10; n++)
        print_symbols[n] = int16_t(0x200 >> n);
    fi.palette[3] = 12;  // the chart's own palette stays as it is
    chart_text({"12345"});
    Find_all_symbols(start_col, end_col, start_row, end_row);
    ASSERT_EQ(total_num_symbols, 5);
    const std::filesystem::path file = out_dir / "KEY.GIF";
    in_file = save_open(&save_target, dos_path(file).c_str());
    ASSERT_NE(in_file, nullptr);
    ASSERT_EQ(Save_now(17), 0);
    EXPECT_EQ(fi.palette[3], 12);
    const std::filesystem::path info = out_dir / "key.txt";
    const std::string cmd =
        "/usr/bin/python3 -c \"from PIL import Image\nim = Image.open('" + file.string() +
        "')\nw, h = im.size\nim = im.convert('L')\nf = open('" + info.string() +
        "', 'w')\nf.write('%d %d\\n' % (w, h))\nfor y in range(h):\n"
        "    f.write(''.join('#' if im.getpixel((x, y)) < 128 else '.' for x in range(w)) + "
        "'\\n')\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(info);
    int w = 0, h = 0;
    in >> w >> h;
    // Five symbols, two a line: three lines of 11 dots.
    EXPECT_EQ(w, 771);
    EXPECT_EQ(h, 33);
    std::vector<std::string> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        rows.push_back(line);
    ASSERT_EQ(rows.size(), size_t(33));
    // The symbol squares of entry 0 (dots 1-10) and entry 1 (square 35: dots 386-395)
    // on lines 1 and 2; line 3 holds only entry 0; the rows under the lines are white.
    for (int y : {0, 9, 10, 19, 20, 29}) {
        EXPECT_EQ(rows[size_t(y)][0], '.') << y;
        EXPECT_EQ(rows[size_t(y)].substr(1, 10), std::string(10, '#')) << y;
        EXPECT_EQ(rows[size_t(y)][11], '.') << y;
        EXPECT_EQ(rows[size_t(y)].substr(386, 10), std::string(10, y < 20 ? '#' : '.')) << y;
    }
    for (int y = 30; y < 33; y++)
        EXPECT_EQ(rows[size_t(y)], std::string(771, '.')) << y;
}

}  // namespace
}  // namespace printtest
