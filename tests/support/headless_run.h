// tests/support/headless_run.h — running the real program headless in a start directory
// of the test's own: a resource library written by the test (the kit's container
// format), the data files copied from the build's start directory, an input script,
// and the state dumps and screenshots read back.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <png.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace headless {

namespace fs = std::filesystem;

// Plain text with "\n" line ends; the library's records end in CR LF.
inline std::string crlf(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

inline void put16(std::string &s, unsigned v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void put32(std::string &s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A resource library holding the given entries (name, bytes as they are stored).
inline void write_library(const fs::path &file,
                          const std::vector<std::pair<std::string, std::string>> &entries)
{
    const uint32_t header = 20, entry = 26;
    uint32_t offset = header + entry * uint32_t(entries.size());
    std::string dir, data;
    for (const auto &[name, bytes] : entries) {
        std::string n = name.substr(0, 12);
        n.resize(13, '\0');
        dir += n;
        dir += '\0';
        put32(dir, offset + uint32_t(data.size()));
        put32(dir, uint32_t(bytes.size()));
        put16(dir, 0x5A21);
        put16(dir, 0);
        data += bytes;
    }
    std::string out("PAVGXL\x1a", 7);
    out += '\0';
    put16(out, 1);
    put16(out, 0);
    put32(out, uint32_t(entries.size()));
    put32(out, header + uint32_t(dir.size() + data.size()));
    out += dir;
    out += data;
    std::ofstream(file, std::ios::binary) << out;
}

// A menu file: entries padded to the first one's width, "text$code" CR LF each.
inline std::string menu_file(const std::vector<std::pair<std::string, int>> &entries)
{
    std::string out;
    size_t width = 0;
    for (const auto &e : entries)
        width = std::max(width, e.first.size());
    for (const auto &[text, code] : entries) {
        std::string t = text;
        t.resize(width, ' ');
        out += t + "$" + std::to_string(code) + "\r\n";
    }
    return out;
}

inline std::string prompts(const std::vector<std::string> &lines)
{
    std::string out;
    for (const auto &l : lines)
        out += l + "$\r\n";
    return out;
}

// 256 distinct start-up colours: red up, green down, blue in steps of 37.
inline std::string palette_entry()
{
    std::string out;
    for (int i = 0; i < 256; ++i)
        out += std::to_string(i) + " " + std::to_string(255 - i) + " " +
               std::to_string((i * 37) % 256) + "\r\n";
    return out;
}

// Menu 1 has 20 entries: entry i returns 500 + i (no command), except entry 4 and
// entry 7, which toggle the black-and-white display (276).
inline std::vector<std::pair<std::string, std::string>> fixture_entries()
{
    std::vector<std::pair<std::string, int>> long_menu;
    for (int i = 0; i < 20; ++i)
        long_menu.push_back(
            {"Entry " + std::to_string(i) + " ", (i == 4 || i == 7) ? 276 : 500 + i});
    std::string error_msg =
        "2 No memory$\r\n"
        "4 No chart!$\r\n"  // 10 characters, the space after the number included
        "24 1234567890123456789012345678901234567890123456789$\r\n"  // 50
        "29 No window$\r\n"
        "56 No floss table$\r\n";
    std::string help_lines;
    for (int i = 0; i < 20; ++i)
        help_lines += "Help line " + std::to_string(i) + "$\r\n";
    return {
        {"headers.hdr",
         crlf("File FILE.MNU 3\nList LIST.MNU 20\nEdit EDIT.MNU 2\nView VIEW.MNU 1\n"
              "Size SIZE.MNU 1\nPrint PRINT.MNU 1\nHelp HELP.MNU 2\nSymbol SYM.MNU 1\n")},
        {"FILE.MNU", menu_file({{"Help page ", 705}, {"Black and white ", 276}, {"Quit ", 272}})},
        {"LIST.MNU", menu_file(long_menu)},
        {"EDIT.MNU", menu_file({{"Background ", 304}, {"Centre ", 67}})},
        {"VIEW.MNU", menu_file({{"View ", 303}})},
        {"SIZE.MNU", menu_file({{"Size ", 0}})},
        {"PRINT.MNU", menu_file({{"Print ", 273}})},
        {"HELP.MNU", menu_file({{"Long help ", 705}, {"Short help ", 706}})},
        {"SYM.MNU", menu_file({{"Symbols ", 0}})},
        {"error.msg", error_msg},
        {"error.pmt",
         prompts({"OK goes on", "CANCEL leaves the program", "OK leaves the program"})},
        {"help.fle", crlf("705 HELP1.TXT 20\n706 HELP2.TXT 5\n")},
        {"HELP1.TXT", help_lines},
        {"HELP2.TXT", prompts({"one", "two", "three", "four", "five"})},
        {"svgargb.dta", palette_entry()},
        {"test.pmt", prompts({"WORD", "the second one", "", "after an empty one"})},
    };
}

// A folder name of this process that fits 8.3, so its DOS name is itself and never an
// alias that depends on which other folders exist at the moment.
inline std::string short_name(const char *prefix)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2s%06X", prefix, unsigned(getpid()) & 0xFFFFFFu);
    return buf;
}

// A fresh start directory: the fixture library (or the build's own with
// real_library), the floss table and printer glyphs of the build's start directory
// (stand-ins when the build has none yet).
inline fs::path make_start_dir(const std::string &name, bool real_library = false)
{
    (void)name;
    const fs::path dir = fs::temp_directory_path() / short_name("PV");
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    const fs::path run = PAVLOM_RUN_DIR;
    if (real_library)
        fs::copy_file(run / "pavlom.gxl", dir / "pavlom.gxl");
    else
        write_library(dir / "pavlom.gxl", fixture_entries());
    if (fs::exists(run / "MASTER.DMC")) {
        fs::copy_file(run / "MASTER.DMC", dir / "MASTER.DMC");
    } else {
        std::string dmc;
        put16(dmc, 1);
        std::string rec("\xff\xff\xff", 3);
        put16(rec, 1);
        std::string n = "White";
        n.resize(20, '\0');
        rec += n;
        put16(rec, 0);
        put16(rec, 0);
        std::ofstream(dir / "MASTER.DMC", std::ios::binary) << dmc << rec;
    }
    if (fs::exists(run / "prtgif.dta"))
        fs::copy_file(run / "prtgif.dta", dir / "prtgif.dta");
    else
        std::ofstream(dir / "prtgif.dta", std::ios::binary) << "";
    return dir;
}

// A w x h GIF of the palette (r, g, b values; the rest of the 256 colours black) and the
// cells (palette indices, top row first), written by Pillow with its palette order kept;
// the Python script is left beside it as make_gif.py. The shell's result: 0 when written.
inline int write_pillow_gif(const fs::path &file, int w, int h, const std::vector<int> &palette,
                            const std::vector<int> &cells)
{
    std::ostringstream py;
    py << "from PIL import Image\nim = Image.new('P', (" << w << ", " << h << "))\npal = [";
    for (int v : palette)
        py << v << ", ";
    py << "]\nim.putpalette(pal + [0] * (768 - len(pal)))\nim.putdata([";
    for (int v : cells)
        py << v << ", ";
    py << "])\nim.save('" << file.string() << "', optimize=False)\n";
    const fs::path script = file.parent_path() / "make_gif.py";
    std::ofstream(script) << py.str();
    return std::system(("/usr/bin/python3 '" + script.string() + "'").c_str());
}

// The palette indices of a GIF's first frame as Pillow decodes them, row by row; with
// with_size, its width and height first. Empty when Pillow could not read it. The
// numbers are left beside it in FILE.txt.
inline std::vector<int> pillow_indices(const fs::path &file, bool with_size = false)
{
    const fs::path out = file.string() + ".txt";
    const std::string cmd = "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" +
                            file.string() + "'); print(" +
                            (with_size ? "im.size[0], im.size[1], " : "") +
                            "' '.join(str(v) for v in im.getdata()))\" > '" + out.string() + "'";
    std::vector<int> v;
    if (std::system(cmd.c_str()) != 0)
        return v;
    std::ifstream in(out);
    for (int x; in >> x;)
        v.push_back(x);
    return v;
}

struct RUN {
    int status = -1;  // exit status, -1 when it did not exit normally
    fs::path out;     // the output folder
};

// Runs the program in dir with the script lines and the extra arguments.
inline RUN run(const fs::path &dir, const std::string &script, const std::string &args = "")
{
    std::ofstream(dir / "script.txt") << script;
    RUN r;
    r.out = dir / "out";
    const std::string cmd = "cd '" + dir.string() + "' && timeout 120 '" + PAVLOM_BINARY +
                            "' --headless --script=script.txt --out=out " + args +
                            " >out/stdout.txt 2>&1";
    const int rc = std::system(cmd.c_str());
    if (rc != -1 && WIFEXITED(rc))
        r.status = WEXITSTATUS(rc);
    return r;
}

using STATE = std::map<std::string, std::string>;

// The `name value` lines of a state dump; empty when the dump was not written.
inline STATE read_state(const fs::path &file)
{
    STATE s;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (space == std::string::npos)
            s[line] = "";
        else if (line.compare(0, 6, "color ") == 0)
            s["color " + line.substr(6, line.find(' ', 6) - 6)] = line.substr(6);
        else
            s[line.substr(0, space)] = line.substr(space + 1);
    }
    return s;
}

inline int num(const STATE &s, const std::string &name)
{
    auto it = s.find(name);
    return it == s.end() ? -99999 : std::atoi(it->second.c_str());
}

struct IMAGE {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel
    uint32_t at(int x, int y) const
    {
        const uint8_t *p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
};

inline IMAGE read_png(const fs::path &file)
{
    IMAGE img;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return img;
    image.format = PNG_FORMAT_RGB;
    img.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, img.rgb.data(), 0, nullptr)) {
        img.rgb.clear();
        return img;
    }
    img.width = int(image.width);
    img.height = int(image.height);
    return img;
}

}  // namespace headless
