// The printer description: the description line and the code records, the checks that
// refuse a damaged file, and the codes the set-up pass sends and keeps.
#include <string>

#include "features/print/printer_setup.h"
#include "kit/printer_port.h"
#include "print_fixture.h"

namespace printtest {
namespace {

// Feeds text to read_printer_description as an open stream and hands back its result. fmemopen may
// refuse a length of 0, so empty text is read from /dev/null instead. The length comes from
// size(), so a zero byte inside the text reaches the reader. The stream is opened for reading
// only, which is why casting away const does no harm.
int parse(const std::string &text, PRINTER_DESCRIPTION *d)
{
    FILE *f = text.empty() ? std::fopen("/dev/null", "rb")
                           : fmemopen(const_cast<char *>(text.data()), text.size(), "rb");
    const int rc = read_printer_description(f, d);
    std::fclose(f);
    return rc;
}

// Manufacturer and model each end with a question mark; then come bits per dot, page width, page
// height, pins per inch and the flags. The newline is part of the string so that records can be
// appended directly.
const std::string LINE = "HP?LASER?1,8.5,11,300,8\n";
const std::string GOOD = LINE + "II 0,2,0,\x1b"
                                "E NONE 0\nGI 300,3,0,\x1b*t x 0\nGL 0,3,1,\x1b*baW\n";

TEST_F(Print, TheShippedDescriptionsAreRead)
{
    const struct {
        const char *file;
        int bits, choices;
    } cases[] = {{"hp-pcl.cfg", 1, 5}, {"epson-escp24.cfg", 8, 3}, {"epson-fx9.cfg", 8, 3}};
    for (const auto &c : cases) {
        const Bytes b =
            read_bytes(std::filesystem::path(PAVLOM_SOURCE_DIR) / "data/printers" / c.file);
        PRINTER_DESCRIPTION d;
        // Stops at the first file that cannot be read, since the counts below would mean nothing
        // for a description that was refused.
        ASSERT_EQ(parse(std::string(b.begin(), b.end()), &d), 0) << c.file;
        EXPECT_EQ(d.Bits_per_dot, c.bits) << c.file;
        int choices = 0;
        for (int k = 0; k < d.count; k++) {
            // The return value is added as it stands, so is_dpi_choice must give exactly 1 for a
            // choice for the total to hold.
            choices += is_dpi_choice(&d.records[k]);
            // Quadruple density (ESC Z) leaves out every other dot of a run: grid lines
            // and symbols would print broken.
            EXPECT_FALSE(d.records[k].codes[0] == 0x1B && d.records[k].codes[1] == 'Z')
                << c.file << " record " << k;
        }
        EXPECT_EQ(choices, c.choices) << c.file;
    }
}

TEST_F(Print, TheDescriptionLineAndARecordAreReadField)
{
    PRINTER_DESCRIPTION d;
    // A record is a name, three numbers, the code word, and then optionally a description and one
    // more number. The XX line has none of these numbers and must still not fail the read.
    ASSERT_EQ(parse("ACME?Model 9?24,13.6,0,180,0\nII 0,2,0,\x1b@\nGL 120,2,0,\x1bLi draft 7\n"
                    "XX whatever this is\n",
                    &d),
              0);
    EXPECT_STREQ(d.printer_manufacturer, "ACME");
    EXPECT_STREQ(d.printer_model, "Model 9");
    EXPECT_EQ(d.Bits_per_dot, 24);
    EXPECT_FLOAT_EQ(d.page_width, 13.6f);
    // A height of 0 is accepted here, while a negative one is refused in
    // ADamagedDescriptionIsRefused.
    EXPECT_FLOAT_EQ(d.page_height, 0.0f);
    EXPECT_EQ(d.pins_per_inch, 180);
    ASSERT_EQ(d.count, 2) << "the unknown record is skipped";
    const PRINTER_RECORD &gl = d.records[1];
    EXPECT_STREQ(gl.name, "GL");
    EXPECT_EQ(gl.size, 120);
    EXPECT_EQ(gl.code_1_length, 2);
    // codes_length counts the whole code word, ESC L i, which is 3 bytes. code_1_length is the
    // record's own second number, 2, and covers only the command ESC L in front of the count
    // format i.
    EXPECT_EQ(gl.codes_length, 3);
    EXPECT_STREQ(gl.dpi_desc, "draft");
}

TEST_F(Print, ADamagedDescriptionIsRefused)
{
    // One good record each of II, GL and GI, so a case that adds this tail can fail only for the
    // damage it names. The literal is split after \x1b because a hex escape takes in every hex
    // digit that follows, and E would become part of it.
    const std::string tail = "II 0,2,0,\x1b"
                             "E\nGL 0,3,1,\x1b*baW\nGI 300,3,0,\x1b*t\n";
    // The tail already brings one resolution, so the case with five more GI records reaches six.
    // The zero byte case passes its length, 15, because a string built from the bare literal would
    // end at the zero.
    const struct {
        std::string text;
        const char *why;
    } cases[] = {
        {"", "empty"},
        {"HP LASER 1,8.5,11,300,8\n" + tail, "no separators"},
        {"12345678901234567890?M?1,8.5,11,300,8\n" + tail, "manufacturer of 20 characters"},
        {"HP?1234567890123456789012345?1,8.5,11,300,8\n" + tail, "model of 25 characters"},
        {"HP?L?2,8.5,11,300,8\n" + tail, "2 bits per dot"},
        {"HP?L?1,0.5,11,300,8\n" + tail, "half an inch wide"},
        {"HP?L?1,nan,11,300,8\n" + tail, "width not a number"},
        {"HP?L?1,8.5,-3,300,8\n" + tail, "negative height"},
        {"HP?L?1,8.5,11,0,8\n" + tail, "no pins per inch"},
        {"HP?L?1,8.5,11,300,999\n" + tail, "flags out of range"},
        {"HP?L?1,8.5,11,300\n" + tail, "a number missing"},
        {"HP?L?1,8.5,11,300,8 junk\n" + tail, "junk after the line"},
        {LINE + "GL 0,3,1,\x1b*baW\nGI 300,3,0,\x1b*t\n", "no II record"},
        {LINE + "II 0,2,0,\x1b"
                "E\nGI 300,3,0,\x1b*t\n",
         "no GL record"},
        {LINE + "II 0,2,0,\x1b"
                "E\nGL 0,3,1,\x1b*baW\n",
         "no resolution"},
        {LINE + tail + "GI 1,1,0,a\nGI 2,1,0,a\nGI 3,1,0,a\nGI 4,1,0,a\nGI 5,1,0,a\n",
         "six resolutions"},
        {LINE + tail + "GI 300,3,0,12345678901234567890\n", "code word of 20 bytes"},
        {LINE + tail + "GI 300,5,0,\x1b*t\n", "code_1_length beyond the word"},
        {LINE + tail + "GL 0,3,2,\x1b*ba\n", "trailer beyond the word"},
        {LINE + tail +
             "VL 180,3,0,\x1b"
             "3x\n",
         "VL code_1_length not below the word"},
        {LINE + tail + "GI 0,3,0,\x1b*t\n", "GI of no size"},
        {LINE + tail + "GI -300,3,0,\x1b*t\n", "negative size"},
        {LINE + tail + "GI 300,3,0\n", "no code word"},
        {LINE + tail + "GI 300;3;0;\x1b*t\n", "semicolons"},
        {LINE + tail + "GI 300,3,0,\x1b*t 12345678901 0\n", "description of 11 characters"},
        {LINE + tail + "GI 99999999,3,0,\x1b*t\n", "size of 8 digits"},
        {LINE + tail + std::string(300, 'G') + "\n", "a line of 300 bytes"},
        {LINE + tail + std::string("GI 300,3,0,\0*t\n", 15), "a zero byte"},
    };
    for (const auto &c : cases) {
        PRINTER_DESCRIPTION d;
        EXPECT_EQ(parse(c.text, &d), -1) << c.why;
    }
    PRINTER_DESCRIPTION d;
    // Without this check every case above could be refused because of a mistake in the tail, and
    // the table would prove nothing.
    EXPECT_EQ(parse(LINE + tail, &d), 0) << "the tail itself is fine";
}

// The set-up pass of resolution this_dpi; the bytes it sent.
struct SETUP {
    int rc;
    Bytes sent;
    // The lengths start at -9, which no real length can be, so one that the set-up pass never
    // wrote does not pass for a 0.
    int graphics_data_length = -9, init_length = -9, graphics_done_length = -9, color_length = -9;
    uint8_t FORM_FEED = 0, COLOR = 0, GRAPHICS_DONE = 0, GL_FORMAT = 0;
    int vertical_density = -1;
    Bytes header, trailer;
};

// Runs one whole set-up pass: parse, start a job, send the codes, close the port, read back what
// was sent. The order matters at the end: the port is closed before its file is read, and the kept
// codes are copied before they are released.
SETUP set_up(Print *, const std::filesystem::path &out, const std::string &text, int this_dpi,
             int dots)
{
    PRINTER_DESCRIPTION d;
    SETUP s;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // a SETUP.
    EXPECT_EQ(parse(text, &d), 0);
    printer_job_start();
    s.rc = Set_up_printer(&d, this_dpi, dots, &s.graphics_data_length, &s.init_length,
                          &s.graphics_done_length, &s.color_length, &s.FORM_FEED, &s.COLOR,
                          &s.GRAPHICS_DONE, &s.GL_FORMAT, &s.vertical_density);
    printer_close_all();
    s.sent = read_bytes(out / "printer-1.prn");
    // The header is copied by its reported length, the trailer up to its terminating zero. A null
    // pointer leaves the copy empty, which is how a missing trailer shows in the tests.
    if (graphics_data_next_1)
        s.header.assign(graphics_data_next_1, graphics_data_next_1 + s.graphics_data_length);
    if (graphics_data_next_2)
        s.trailer.assign(graphics_data_next_2,
                         graphics_data_next_2 +
                             std::strlen(reinterpret_cast<char *>(graphics_data_next_2)));
    release_printer_codes();
    return s;
}

Bytes bytes(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

TEST_F(Print, TheChosenGraphicsModeIsSentAndTheCommonRowHeaderKept)
{
    const std::string text = LINE + "II 0,2,0,\x1b@\nGI 180,3,0,\x1b*a\nGI 360,3,0,\x1b*b\n"
                                    "GL 0,3,1,\x1b*baW\nGE 0,0,0,\x1b"
                                    "2\n";
    const SETUP s = set_up(this, out_dir, text, 1, 600);
    EXPECT_EQ(s.rc, 0);
    EXPECT_EQ(s.sent, bytes("\x1b@\x1b*b"));
    // These are the first 3 bytes of the GL code word. They happen to equal the code of GI 360
    // that was sent above, but they come from a different record.
    EXPECT_EQ(s.header, bytes("\x1b*b"));
    EXPECT_EQ(s.GL_FORMAT, 'a');
    EXPECT_EQ(s.trailer, bytes("W"));
    EXPECT_EQ(s.init_length, 2);
    EXPECT_EQ(s.GRAPHICS_DONE, 1);
    // The GE record gives 0 as its command length, yet 2 is expected: the size of its whole code
    // word, ESC 2.
    EXPECT_EQ(s.graphics_done_length, 2);
    EXPECT_EQ(s.vertical_density, -1) << "no line spacing record";
    EXPECT_EQ(s.FORM_FEED, 0);
}

TEST_F(Print, ACommonRowHeaderMayComeBeforeTheResolutions)
{
    // Resolutions are counted as the dialog counts them: the header of size 0 is none.
    const std::string text = LINE + "II 0,2,0,\x1b@\nGL 0,3,1,\x1b*baW\nGI 180,3,0,\x1b*a\n"
                                    "GI 360,3,0,\x1b*b\n";
    const SETUP s = set_up(this, out_dir, text, 1, 600);
    EXPECT_EQ(s.rc, 0);
    // If the GL record were counted, index 1 would mean GI 180 and the second code sent would be
    // ESC * a.
    EXPECT_EQ(s.sent, bytes("\x1b@\x1b*b"));
}

TEST_F(Print, OnlyTheChosenRowHeaderIsUsed)
{
    // With no GI records, the GL records of nonzero size are the resolutions themselves, and index
    // k picks the k-th of them.
    const std::string text = LINE + "II 0,2,0,\x1b@\nGL 60,2,0,\x1bKi\nGL 120,2,0,\x1bLi\n"
                                    "GL 240,2,0,\x1bZi\n";
    for (int k = 0; k < 3; k++) {
        const SETUP s = set_up(this, out_dir, text, k, 600);
        EXPECT_EQ(s.rc, 0);
        EXPECT_EQ(s.header, bytes(std::string("\x1b") + "KLZ"[k])) << k;
        EXPECT_EQ(s.GL_FORMAT, 'i');
        EXPECT_TRUE(s.trailer.empty());
    }
}

TEST_F(Print, CountFormatsAndTrailersOfTheRowHeader)
{
    // The second number of GL cuts the command from the front of the word, and the byte after it
    // is the count format. In ESC * b a W with length 3 that is a, and a third number of 1 makes W
    // the trailer. With a third number of 0 the W is left out, and a word that ends with its
    // command has format 0.
    const struct {
        const char *gl;
        char format;
        const char *trailer;
    } cases[] = {
        {"GL 0,3,1,\x1b*bAW", 'A', "W"},
        {"GL 0,3,1,\x1b*baW", 'a', "W"},
        {"GL 0,3,0,\x1b*baW", 'a', ""},
        {"GL 0,3,0,\x1b*b", 0, ""},
    };
    for (const auto &c : cases) {
        const SETUP s =
            set_up(this, out_dir, LINE + "II 0,0,0,x\nGI 300,0,0,y\n" + c.gl + "\n", 0, 8);
        EXPECT_EQ(s.header, bytes("\x1b*b")) << c.gl;
        EXPECT_EQ(s.GL_FORMAT, c.format) << c.gl;
        EXPECT_EQ(s.trailer, bytes(c.trailer)) << c.gl;
    }
}

TEST_F(Print, LineSpacingIsOneUnitAndTheRasterWidthIsSentInDigits)
{
    const std::string text = LINE + "II 0,0,0,x\nVL 216,2,0,\x1b"
                                    "3x\nGW 0,3,1,\x1b*r#S\n"
                                    "GL 60,2,0,\x1bKi\nCX 0,3,0,\x1brX\n";
    const SETUP s = set_up(this, out_dir, text, 0, 2400);
    // The x of the VL word gives way to a byte of value 1, and the # of the GW word to the 2400
    // dots in decimal. The II record has a command length of 0, so its x is not sent. The CX code
    // is not sent either; only its length is reported.
    EXPECT_EQ(s.sent, bytes(std::string("\x1b"
                                        "3\x01\x1b*r2400S")));
    EXPECT_EQ(s.FORM_FEED, 1);
    EXPECT_EQ(s.vertical_density, 216);
    EXPECT_EQ(s.COLOR, 1);
    EXPECT_EQ(s.color_length, 3);
}

TEST_F(Print, ARowHeaderMustServeTheChosenResolution)
{
    // Index 1 is GI 120, but the only row header belongs to 60 and there is no common one of size
    // 0, so the set-up must fail.
    const std::string text = LINE + "II 0,0,0,x\nGL 60,2,0,\x1bKi\nGI 120,2,0,\x1bL\n";
    EXPECT_EQ(set_up(this, out_dir, text, 1, 8).rc, -1);
}

TEST_F(Print, TheHeaderLineFilterTakesPrintableCharactersInUpperCase)
{
    // 31 and 127 lie just outside the printable range on either side; 0 means the character is
    // refused.
    const struct {
        int in, out;
    } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {' ', ' '}, {'~', '~'},
                 {31, 0},    {127, 0},   {200, 0},   {9, 0},     {'5', '5'}};
    for (const auto &c : cases)
        EXPECT_EQ(istext(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace printtest
