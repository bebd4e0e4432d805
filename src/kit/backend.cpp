// kit/backend.cpp — choosing the backend, the program's hooks, and what both backends
// share: the page pixels, PNG screenshots of the visible page and mode changes. The
// backend is chosen once, by kit_start's options; until then the kit runs headless with
// an empty script, which is what unit tests get.
#include "kit/backend.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "kit/input_state.h"
#include "kit/printer_port.h"
#include "kit/screen.h"

// Both kit_start and kit_headless_begin call this, possibly many times in one process; the flag
// keeps printer_close_all registered with atexit just once.
static void register_exit_flush()
{
    static int done = 0;
    if (!done) {
        done = 1;
        std::atexit(printer_close_all);
    }
}

static int read_whole_file(const char *path, std::string *text)
{
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text->append(buf, n);
    // fread returns 0 both at the end of the file and on an error, so ferror tells them apart. On
    // an error the part already read stays in text.
    const int bad = std::ferror(f);
    std::fclose(f);
    return bad ? -1 : 0;
}

// Takes `--name=value` or `--name`; value null when there is no "=".
static int option_is(const char *arg, const char *name, const char **value)
{
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0)
        return 0;
    // A matching prefix is not enough: for "--scripts=a" the character after "--script" is "s", so
    // neither test passes. "--out=" does match, with an empty value rather than null, and
    // kit_start then rejects it.
    if (arg[n] == '\0') {
        *value = nullptr;
        return 1;
    }
    if (arg[n] == '=') {
        *value = arg + n + 1;
        return 1;
    }
    return 0;
}

// Removes the kit's options from argv in place and returns 0, or -1 after a failure. The arguments
// { prog, --headless, file } become { prog, file, "" }. Any argument beginning with two dashes
// must be a known option.
int kit_start(int argc, char **argv)
{
    int headless = 0;
    const char *script = nullptr;
    const char *out = nullptr;
    int kept = argc > 0 ? 1 : 0;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        const char *value = nullptr;
        if (!arg || arg[0] != '-' || arg[1] != '-') {
            argv[kept++] = argv[i];
            continue;
        }
        // The flag takes no value: "--headless=1" falls through to the unknown option message.
        if (option_is(arg, "--headless", &value) && !value) {
            headless = 1;
        } else if (option_is(arg, "--script", &value) && value && *value) {
            script = value;
        } else if (option_is(arg, "--out", &value) && value && *value) {
            out = value;
        } else {
            std::fprintf(stderr,
                         "unknown option %s (the options are --headless, "
                         "--script=FILE and --out=DIR)\n",
                         arg);
            return -1;
        }
    }
    // The freed slots at the end hold empty arguments, so the caller's argc stays valid.
    static char empty[] = "";
    for (int i = kept; i < argc; i++)
        argv[i] = empty;

    if ((script || out) && !headless) {
        std::fprintf(stderr, "--script and --out need --headless\n");
        return -1;
    }
    register_exit_flush();
    kit_input.backend = headless ? KIT_BACKEND_HEADLESS : KIT_BACKEND_SDL;
    kit_input.script_quits = headless;
    kit_input_reset();
    headless_reset();
    printer_new_session();
    if (!headless)
        return 0;

    std::string text;
    if (script && read_whole_file(script, &text) != 0) {
        std::fprintf(stderr, "cannot read the script %s\n", script);
        return -1;
    }
    // Without --script the text is empty and is loaded just the same.
    if (headless_load(text.c_str(), script ? script : "script") != 0)
        return -1;
    if (out) {
        mkdir(out, 0777);  // an existing folder is fine; a failure shows at the first file
        headless_set_out_dir(out);
    }
    return 0;
}

// Here script is the script's text, while kit_start takes a file path. Null stands for an empty
// script, and a null or empty out_dir for the current directory.
int kit_headless_begin(const char *script, const char *out_dir)
{
    register_exit_flush();
    printer_new_session();
    kit_input.backend = KIT_BACKEND_HEADLESS;
    kit_input.script_quits = 0;
    kit_input_reset();
    headless_reset();
    headless_set_out_dir(out_dir && *out_dir ? out_dir : ".");
    return headless_load(script ? script : "", "script");
}

int kit_headless()
{
    return kit_input.backend == KIT_BACKEND_HEADLESS;
}

void kit_set_quit_hook(void (*quit)())
{
    kit_input.quit = quit;
}

void kit_set_close_hook(int (*close)())
{
    kit_input.close = close;
}

void kit_close_window()
{
    // The hook's answer decides: 1 turns the request into an Esc key (27), 0 quits, as does having
    // no hook, and another value leaves things as they are.
    const int taken = kit_input.close ? kit_input.close() : 0;
    if (taken == 1)
        kit_key_push(27);
    if (taken == 0)
        kit_quit();
}

void kit_set_state_hook(void (*dump)(FILE *out))
{
    kit_input.dump = dump;
}

// Clears wake_ms on every call, when busy begins as well as when it ends.
void kit_set_busy(int busy)
{
    kit_input.busy = busy ? 1 : 0;
    kit_input.wake_ms = 0;
}

// The hook runs first, while the program is still whole; if it returns, std::exit runs the atexit
// handlers, including the printer flush once that is registered.
void kit_quit()
{
    if (kit_input.quit)
        kit_input.quit();
    std::exit(0);
}

void kit_poll_events()
{
    kit_poll_inline(0);
}

void kit_poll_keys()
{
    kit_poll_inline(1);
}

const char *kit_out_dir()
{
    return headless_out_dir();
}

static std::string window_title = "Pavlom";

void kit_set_title(const char *file_name, int changed)
{
    std::string name = file_name ? file_name : "";
    // DOS paths use backslashes; a Linux path may reach here too
    const size_t cut = name.find_last_of("\\/:");
    // "C:\DATA\A.TXT" becomes "A.TXT". A path that ends in a separator leaves an empty name and
    // gets the title used for no file.
    if (cut != std::string::npos)
        name = name.substr(cut + 1);
    const std::string mark = changed ? "*" : "";
    window_title = name.empty() ? mark + "Pavlom" : mark + name + " - Pavlom";
    if (kit_input.backend == KIT_BACKEND_SDL)
        sdl_set_title(window_title.c_str());
}

// The pointer is good only until the next kit_set_title, which replaces the string.
const char *kit_title()
{
    return window_title.c_str();
}

// Null for a page that does not exist, with width and height then left untouched. Otherwise the
// result is the kit's own pixel memory, one byte a pixel in rows of width bytes, not a copy.
const uint8_t *kit_page(int page, int *width, int *height)
{
    if (page < 0 || page >= kit_screen.npages || page > 1 || !kit_screen.pages[page])
        return nullptr;
    if (width)
        *width = kit_screen.width;
    if (height)
        *height = kit_screen.height;
    return kit_screen.pages[page];
}

int kit_backend_mode_changed()
{
    KIT_MOUSE &m = kit_input.mouse;
    // The mouse limits are inclusive: a 640 by 480 mode gives 0 to 639 and 0 to 479. Motion is
    // zeroed after the move, so that repositioning is not later read as movement by the user.
    // Without a screen size the mouse keeps its state.
    if (kit_screen.width > 0 && kit_screen.height > 0) {
        m.left = 0;
        m.top = 0;
        m.right = kit_screen.width - 1;
        m.bottom = kit_screen.height - 1;
        kit_mouse_move(m.x, m.y);
        m.motion_x = 0;
        m.motion_y = 0;
    }
    kit_tty_reset();
    if (kit_input.backend == KIT_BACKEND_SDL)
        return sdl_mode_changed();
    return 0;
}

// libpng does not allow an error handler to return, so this jumps back to the setjmp in
// kit_screenshot, whose buffer is reached through the error pointer.
static void png_error_jump(png_structp png, png_const_charp)
{
    std::longjmp(*static_cast<std::jmp_buf *>(png_get_error_ptr(png)), 1);
}

static void png_warning_quiet(png_structp, png_const_charp) {}

// Returns 0, or -1 on failure; once the file has been opened, a failure also removes it, so no
// partial image is left.
int kit_screenshot(const char *png_path)
{
    int w = 0, h = 0;
    const uint8_t *page = kit_page(kit_screen.visible_page, &w, &h);
    if (!page || !png_path)
        return -1;
    uint8_t lut[256][3];
    for (int s = 0; s < 256; s++)
        kit_slot_rgb(s, lut[s]);
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    // Each pixel byte is a colour slot that becomes three bytes. At width 320 the pixel at (10, 2)
    // is i = 650 and fills bytes 1950 to 1952.
    for (size_t i = 0; i < size_t(w) * size_t(h); i++)
        std::memcpy(&rgb[i * 3], lut[page[i]], 3);

    FILE *f = std::fopen(png_path, "wb");
    if (!f)
        return -1;
    std::jmp_buf jump;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &jump, png_error_jump, png_warning_quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp is reached only when both structures exist. A libpng error in the calls below comes
    // back here with a nonzero value and takes this same cleanup path. The vector is built before
    // this point, so the jump skips no destructor.
    if (!png || !info || setjmp(jump)) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(png_path);
        return -1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; y++)
        png_write_row(png, &rgb[size_t(y) * size_t(w) * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at fclose, so a full disk can first show here.
    if (std::fclose(f) != 0) {
        std::remove(png_path);
        return -1;
    }
    return 0;
}
