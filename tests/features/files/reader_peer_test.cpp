// Pictures made by ImageMagick and Pillow load into the chart with the indices, the
// palette and the size that Pillow decodes from them.
#include <fstream>
#include <sstream>

#include "files_fixture.h"

namespace filestest {
namespace {

const std::filesystem::path &fixtures()
{
    static const std::filesystem::path dir = [] {
        const std::filesystem::path d =
            std::filesystem::path(PAVLOM_BINARY_DIR) / "test-out" / "files-fixtures";
        std::filesystem::remove_all(d);
        const std::string cmd = "/usr/bin/python3 " PAVLOM_SOURCE_DIR
                                "/tests/features/files/peer.py make " +
                                d.string();
        EXPECT_EQ(run(cmd), 0);
        return d;
    }();
    return dir;
}

struct PILLOW {
    int sw = 0, sh = 0, left = 0, top = 0, w = 0, h = 0, frames = 0;
    Bytes pixels;   // one frame: the image's indices; several: the final RGB picture
    Bytes palette;  // one frame: Pillow's palette
};

PILLOW pillow_decode(const std::filesystem::path &gif, const std::filesystem::path &out)
{
    PILLOW p;
    const std::string cmd = "/usr/bin/python3 " PAVLOM_SOURCE_DIR
                            "/tests/features/files/peer.py decode " +
                            gif.string() + " " + out.string();
    EXPECT_EQ(run(cmd), 0);
    const Bytes all = read_bytes(out);
    const auto eol = std::find(all.begin(), all.end(), '\n');
    std::istringstream head(std::string(all.begin(), eol));
    head >> p.sw >> p.sh >> p.left >> p.top >> p.w >> p.h >> p.frames;
    const Bytes rest(eol + 1, all.end());
    if (p.frames == 1) {
        p.pixels.assign(rest.begin(), rest.begin() + long(p.w) * p.h);
        p.palette.assign(rest.begin() + long(p.w) * p.h, rest.end());
    } else {
        p.pixels = rest;
    }
    return p;
}

TEST_F(Files, EveryPeerPictureLoadsAsPillowDecodesIt)
{
    std::ifstream list(fixtures() / "list.txt");
    std::string name;
    int checked = 0;
    while (std::getline(list, name)) {
        if (name.empty())
            continue;
        SCOPED_TRACE(name);
        begin(640, 480);
        const std::filesystem::path gif = fixtures() / name;
        const PILLOW p = pillow_decode(gif, out_dir / "pillow.bin");
        ASSERT_EQ(load_file(gif, 1), 0);
        ASSERT_EQ(Image_width, p.sw);
        ASSERT_EQ(Image_height, p.sh);
        const Bytes file = read_bytes(gif);
        EXPECT_EQ(bits_per_pixel, (file[10] & 7) + 1);
        const std::vector<Bytes> got = chart_cells();
        uint32_t stitches = 0;
        if (p.frames == 1) {
            // The image goes to the chart's top-left corner, whatever its offset.
            for (int y = 0; y < p.sh; y++)
                for (int x = 0; x < p.sw; x++) {
                    const int want = x < p.w && y < p.h ? p.pixels[size_t(y * p.w + x)] : 0;
                    ASSERT_EQ(got[size_t(y)][size_t(x)], want) << "cell " << x << "," << y;
                    stitches += want != 0;
                    for (int c = 0; x < p.w && y < p.h && c < 3; c++)
                        ASSERT_EQ(fi.palette[3 * want + c], p.palette[size_t(3 * want + c)]);
                }
        } else {
            for (int y = 0; y < p.sh; y++)
                for (int x = 0; x < p.sw; x++) {
                    const int v = got[size_t(y)][size_t(x)];
                    stitches += v != 0;
                    for (int c = 0; c < 3; c++)
                        ASSERT_EQ(fi.palette[3 * v + c], p.pixels[size_t(3 * (y * p.sw + x) + c)])
                            << "cell " << x << "," << y;
                }
        }
        EXPECT_EQ(NUM_OF_SYMBOLS, stitches);
        EXPECT_EQ(picture_stitches(), stitches);
        checked++;
    }
    EXPECT_GT(checked, 20);
}

// Every image of a file is decoded into the chart from its top-left corner again; the
// count follows the cells, so stitches that an image covers again count once.
TEST_F(Files, SeveralImagesOverlayFromTheTopLeftCorner)
{
    GIFSPEC a;
    a.screen_w = 3, a.screen_h = 2;
    a.codes = literal_codes(2, {1, 2, 3, 0, 1, 2});
    Bytes bytes = make_gif(a);
    bytes.pop_back();  // the trailer: a second image follows
    GIFSPEC b;
    b.image_w = 2, b.image_h = 1;
    b.codes = literal_codes(2, {3, 0});
    const Bytes second = make_gif(b);
    bytes.insert(bytes.end(), second.begin() + 13 + 12, second.end());
    ASSERT_EQ(load(bytes, 1), 0);
    EXPECT_EQ(chart_cells(), (std::vector<Bytes>{{3, 0, 3}, {0, 1, 2}}));
    EXPECT_EQ(NUM_OF_SYMBOLS, 4u);
}

}  // namespace
}  // namespace filestest
