// tools/make_floss_table.cpp — builds the floss table MASTER.DMC from data/floss/dmc-floss.csv.
//   make_floss_table dmc-floss.csv MASTER.DMC
// Output: a signed 16-bit little-endian count, then one 29-byte record per floss in the
// table's order: red, green, blue, the floss number (16-bit), the name (20 bytes, zero
// padded), two 16-bit zeros. Numbers are the table's; the few that are not plain
// numbers get the fixed numbers below. Names longer than 19 characters are shortened
// word by word the way floss cards do. Fails loudly when two numbers or two names would
// be equal, or a name cannot be made to fit.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

static const std::map<std::string, int> special_numbers = {
    {"B5200", 5200}, {"Blanc", 5201}, {"Ecru", 5202}};

using RULES = std::vector<std::pair<const char *, const char *>>;
// Every modifier at once, then colour words one by one while still too long, then the
// modifiers down to one letter.
static const RULES modifiers = {
    {"Very", "V"}, {"Ultra", "Ult"}, {"Medium", "Med"}, {"Light", "Lt"}, {"Dark", "Dk"}};
static const RULES colour_words = {
    {"Green", "Grn"},        {"Brown", "Brn"},       {"Gray", "Gry"},
    {"Yellow", "Yel"},       {"Violet", "Vlt"},      {"Antique", "Ant"},
    {"Turquoise", "Turq"},   {"Pistachio", "Pist"},  {"Cornflower", "Cornflwr"},
    {"Aquamarine", "Aqua"},  {"Lavender", "Lav"},    {"Mahogany", "Mahog"},
    {"Wedgewood", "Wedgwd"}, {"Rosewood", "Rosewd"}, {"Golden", "Gldn"},
    {"Emerald", "Emrld"},    {"Hazelnut", "Hazel"},  {"Blue", "Bl"}};
static const RULES letters = {{"Med", "M"}, {"Lt", "L"}, {"Dk", "D"}, {"Ult", "U"}};

enum { NAME_CHARS = 19, RECORD_BYTES = 29 };

[[noreturn]] static void fail(const std::string &why)
{
    std::fprintf(stderr, "make_floss_table: %s\n", why.c_str());
    std::exit(1);
}

static bool same_word(const std::string &a, const char *b)
{
    const std::string bs = b;
    if (a.size() != bs.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)bs[i]))
            return false;
    return true;
}

static std::string replace_word(const std::string &name, const char *from, const char *to)
{
    std::istringstream in(name);
    std::string word, out;
    while (in >> word) {
        if (!out.empty())
            out += ' ';
        out += same_word(word, from) ? std::string(to) : word;
    }
    return out;
}

static std::string shortened(const std::string &name)
{
    if (name.size() <= NAME_CHARS)
        return name;
    std::string s = name;
    for (const auto &[from, to] : modifiers)
        s = replace_word(s, from, to);
    for (const auto &[from, to] : colour_words) {
        if (s.size() <= NAME_CHARS)
            break;
        s = replace_word(s, from, to);
    }
    if (s.size() > NAME_CHARS)
        for (const auto &[from, to] : letters)
            s = replace_word(s, from, to);
    if (s.size() > NAME_CHARS)
        fail("no card abbreviation makes \"" + name + "\" fit " + std::to_string(NAME_CHARS) +
             " characters");
    return s;
}

static int floss_number(const std::string &text)
{
    if (auto it = special_numbers.find(text); it != special_numbers.end())
        return it->second;
    if (text.empty() || text.size() > 5)
        fail("floss number \"" + text + "\" is not a number");
    for (char c : text)
        if (!std::isdigit((unsigned char)c))
            fail("floss number \"" + text + "\" has no fixed number");
    return std::stoi(text);
}

int main(int argc, char **argv)
{
    if (argc != 3)
        fail("usage: make_floss_table dmc-floss.csv MASTER.DMC");
    std::ifstream csv(argv[1]);
    if (!csv)
        fail(std::string("cannot read ") + argv[1]);
    std::string line;
    if (!std::getline(csv, line) || line != "number,name,r,g,b")
        fail("the table does not start with the header number,name,r,g,b");

    std::vector<uint8_t> out(2);
    std::map<int, std::string> numbers;
    std::map<std::string, std::string> names;
    int count = 0;
    while (std::getline(csv, line)) {
        if (line.empty())
            continue;
        std::vector<std::string> f;
        std::istringstream in(line);
        std::string cell;
        while (std::getline(in, cell, ','))
            f.push_back(cell);
        if (f.size() != 5)
            fail("line \"" + line + "\" does not have 5 fields");
        const int number = floss_number(f[0]);
        if (number > 32767)
            fail("floss number " + f[0] + " does not fit 16 bits");
        if (!numbers.emplace(number, f[0]).second)
            fail("floss " + f[0] + " has the number of floss " + numbers[number]);
        const std::string name = shortened(f[1]);
        if (!names.emplace(name, f[0]).second)
            fail("floss " + f[0] + " has the name \"" + name + "\" of floss " + names[name]);
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            rgb[c] = std::stoi(f[2 + size_t(c)]);
            if (rgb[c] < 0 || rgb[c] > 255)
                fail("floss " + f[0] + " has a colour outside 0-255");
        }
        uint8_t rec[RECORD_BYTES] = {};
        rec[0] = uint8_t(rgb[0]);
        rec[1] = uint8_t(rgb[1]);
        rec[2] = uint8_t(rgb[2]);
        rec[3] = uint8_t(number & 0xFF);
        rec[4] = uint8_t(number >> 8);
        for (size_t i = 0; i < name.size(); ++i)
            rec[5 + i] = uint8_t(name[i]);
        out.insert(out.end(), rec, rec + RECORD_BYTES);
        ++count;
    }
    if (count < 1 || count > 32767)
        fail("the table holds no usable count of flosses");
    out[0] = uint8_t(count & 0xFF);
    out[1] = uint8_t(count >> 8);
    std::ofstream dmc(argv[2], std::ios::binary);
    dmc.write(reinterpret_cast<const char *>(out.data()), std::streamsize(out.size()));
    if (!dmc.good())
        fail(std::string("cannot write ") + argv[2]);
    return 0;
}
