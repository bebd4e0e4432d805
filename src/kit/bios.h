// kit/bios.h — the PC BIOS services the program uses: the keyboard (type-ahead queue
// of BIOS codes: an ordinary key is its character; an extended key reads as 0 and then
// its scan code), a millisecond clock and delay, the speaker, and teletype text.
// Polls are nearly free: the operating system's events are looked at every few ms.
#pragma once
#include <cstdint>

int bios_key_waiting();    // 1 when a key is in the queue
int bios_read_key();       // next byte of the queue, waiting for one
int bios_read_key_code();  // a character, or 256 + the scan code of an extended key
// The code bios_read_key_code would return now, leaving it queued; -1 when no key waits.
int bios_peek_key_code();
// Puts code back in front of the queue, to be read next; 0, or -1 when there is no room.
int bios_unread_key_code(int code);
// The character of an Alt key: 'A'-'Z' or '0'-'9' for 256 + the scan code Alt with that
// letter or digit gives, else 0.
int bios_alt_char(int code);
void bios_delay(int ms);   // headless: virtual time, returns at once
uint32_t bios_clock_ms();  // milliseconds since start (virtual when headless)
void bios_sound(int tone_hz);
void bios_nosound();
// Teletype output: in text mode to standard output, in graphics mode drawn in the
// 8x8 font at the text cursor (top-left at start), wrapping at the screen's edge.
void bios_tty_puts(const char *text);
