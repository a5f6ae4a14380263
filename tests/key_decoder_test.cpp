#include <gtest/gtest.h>

#include <clocale>

#include "console/cp437.h"
#include "terminal/key_decoder.h"

using namespace dodoveze;

namespace {

Text ext(int scan) { return Text{'\0', static_cast<char>(scan)}; }

// Feeds the bytes all at one moment, then lets time pass.
std::vector<DecodedKey> decode(const std::string& bytes, std::int64_t later_ms = 1000) {
    KeyDecoder decoder;
    std::vector<DecodedKey> out;
    for (char b : bytes)
        decoder_feed(decoder, static_cast<unsigned char>(b), 0, out);
    decoder_timeout(decoder, later_ms, out);
    return out;
}

std::vector<Text> keys_of(const std::vector<DecodedKey>& decoded) {
    std::vector<Text> keys;
    for (const auto& d : decoded)
        keys.push_back(d.is_break ? Text("<break>") : d.key);
    return keys;
}

}  // namespace

TEST(KeyDecoder, BytesBecomeKeyResults) {
    struct Case {
        std::string bytes;
        std::vector<Text> keys;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a", {"a"}},
        {"\r", {"\r"}},
        {"\x7f", {"\b"}},
        {"\x08", {"\b"}},
        {"\t", {"\t"}},
        {"\x03", {"<break>"}},
        {std::string(1, '\0'), {ext(3)}},      // Ctrl+@: never a lone code 0
        {"\x1b", {"\x1b"}},
        {"\xc3\xa4", {"\x84"}},                 // a typed ä is code 132
        {"\xe2\x94\x8c", {"\xDA"}},             // box corner
        {"\xe2\x82\xac", {}},                   // the euro sign has no code
        {"\xe2\x98\xba", {}},                   // a pictograph never stands for a control code
        {"\x1bOP", {ext(59)}}, {"\x1b[11~", {ext(59)}}, {"\x1b[21~", {ext(68)}},
        {"\x1b[23~", {ext(133)}}, {"\x1b[24~", {ext(134)}},
        {"\x1b[1;2P", {ext(84)}}, {"\x1b[21;2~", {ext(93)}},
        {"\x1b[1;5P", {ext(94)}}, {"\x1b[21;5~", {ext(103)}},
        {"\x1b[1;3P", {ext(104)}}, {"\x1b[21;3~", {ext(113)}},
        {"\x1b[[A", {ext(59)}}, {"\x1b[[E", {ext(63)}},
        {"\x1b[H", {ext(71)}}, {"\x1b[A", {ext(72)}}, {"\x1bOA", {ext(72)}}, {"\x1b[5~", {ext(73)}},
        {"\x1b[D", {ext(75)}}, {"\x1b[C", {ext(77)}}, {"\x1b[F", {ext(79)}}, {"\x1b[4~", {ext(79)}},
        {"\x1b[B", {ext(80)}}, {"\x1b[6~", {ext(81)}}, {"\x1b[2~", {ext(82)}}, {"\x1b[3~", {ext(83)}},
        {"\x1b[Z", {ext(15)}},
        {"\x1b[1;5D", {ext(115)}}, {"\x1b[1;5C", {ext(116)}}, {"\x1b[1;5F", {ext(117)}},
        {"\x1b[6;5~", {ext(118)}}, {"\x1b[1;5H", {ext(119)}}, {"\x1b[5;5~", {ext(132)}},
        {"\x1b[1;2D", {ext(75)}},                       // Shift+Left is Left
        {"\x1bq", {ext(16)}}, {"\x1bM", {ext(50)}}, {"\x1b" "a", {ext(30)}},
        {"\x1b" "1", {ext(120)}}, {"\x1b" "0", {ext(129)}},
        {"\x1b[99~", {}},                               // unknown: dropped whole
        {"\x1b[1;5X", {}},
        {"\x1b[?1;2c" "x", {"x"}},
        {"ab\x1b[Acd", {"a", "b", ext(72), "c", "d"}},
        {"\x1b\x1b", {"\x1b", "\x1b"}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(keys_of(decode(c.bytes)), c.keys) << "bytes: " << c.bytes.substr(1);
}

TEST(KeyDecoder, ALoneEscapeWaitsForItsDelay) {
    KeyDecoder decoder;
    std::vector<DecodedKey> out;
    decoder_feed(decoder, 0x1b, 100, out);
    EXPECT_EQ(decoder_deadline(decoder), 150);
    decoder_timeout(decoder, 149, out);
    EXPECT_TRUE(out.empty());
    decoder_timeout(decoder, 150, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, "\x1b");
    EXPECT_EQ(decoder_deadline(decoder), -1);
}

TEST(KeyDecoder, EscapeThenALateLetterIsEscAndTheLetter) {
    KeyDecoder decoder;
    decoder.escape_delay_ms = 25;  // as ESCDELAY=25 sets it
    std::vector<DecodedKey> out;
    decoder_feed(decoder, 0x1b, 0, out);
    decoder_feed(decoder, 'q', 30, out);
    EXPECT_EQ(keys_of(out), (std::vector<Text>{"\x1b", "q"}));
}

TEST(KeyDecoder, ASequenceReadAcrossAStopIsStillOne) {
    // Stopped (Ctrl+Z, a job control stop) with a status answer half read:
    // continued seconds later, its last byte completes it, not a key "n".
    KeyDecoder decoder;
    std::vector<DecodedKey> out;
    for (char byte : std::string("\x1b[0"))
        decoder_feed(decoder, static_cast<unsigned char>(byte), 0, out);
    decoder_resume(decoder, 5000);
    decoder_feed(decoder, 'n', 5001, out);
    EXPECT_TRUE(out.empty()) << keys_of(out).size();
    EXPECT_EQ(decoder.status_answers, 1);
    decoder_resume(decoder, 6000);  // nothing read: nothing changes
    decoder_feed(decoder, 'y', 6001, out);
    EXPECT_EQ(keys_of(out), (std::vector<Text>{"y"}));
}

TEST(KeyDecoder, ASequenceCutOffMidwayIsDropped) {
    KeyDecoder decoder;
    std::vector<DecodedKey> out;
    decoder_feed(decoder, 0x1b, 0, out);
    decoder_feed(decoder, '[', 1, out);
    decoder_feed(decoder, '1', 2, out);
    decoder_timeout(decoder, 500, out);
    EXPECT_TRUE(out.empty());
    decoder_feed(decoder, 'z', 501, out);
    EXPECT_EQ(keys_of(out), (std::vector<Text>{"z"}));
}

TEST(KeyDecoder, OnlyWellFormedUtf8IsACharacter) {
    // Overlong forms, surrogates and code points above U+10FFFF are dropped
    // whole; the next byte that can start a character is read afresh.
    struct Case {
        std::string bytes;
        std::vector<Text> keys;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"\xe0\x80\x83", {}},          // an overlong code 3: never a break
        {"\xe0\x80\x8d", {}},          // an overlong CR
        {"\xe0\x80\x9b", {}},          // an overlong Esc
        {"\xf0\x80\x81\xbf", {}},      // an overlong 127
        {"\xc0\x81", {}}, {"\xc1\xbf", {}},
        {"\xed\xa0\x80", {}},          // a surrogate
        {"\xf4\x90\x80\x80", {}},      // above U+10FFFF
        {"\xf5\x80\x80\x80", {}},
        {"\xe0\x80" "a", {"a"}},       // broken off: the next byte is read afresh
        {"\xe0\xa0\x80", {}},          // well formed, but no code of the code page
        {"\xc3\xa4" "\xe0\x80\x83" "\xc3\xa4", {"\x84", "\x84"}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(keys_of(decode(c.bytes)), c.keys) << testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, ControlBytesAreNeverLostInsideSequences) {
    struct Case {
        std::string bytes;
        std::vector<Text> keys;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"\x1b\r", {"\x1b", "\r"}},                      // Esc and Enter read together
        {"\x1b\x03", {"\x1b", "<break>"}},               // Esc and Ctrl+C
        {"\x1b\x7f", {"\x1b", "\b"}},
        {"\x1b[\x1b[A", {ext(72)}},                      // a new sequence starts inside one
        {"\x1b[1\x03", {"<break>"}},                     // a break ends a sequence and counts
        {"\x1bO2P", {ext(84)}},                          // SS3 with a modifier: Shift+F1
        {"\x1bO1;2P", {ext(84)}},
        {"\x1bO\r", {"\r"}},
        {"\x1b[4294967298~", {}},                        // a number past any key's, not Insert
        {"\x1b[" + std::string(40, '1') + "~x", {"x"}},  // longer than any key: dropped to its end
        {"\x1b[" + std::string(40, ';') + "1;5D", {}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(keys_of(decode(c.bytes)), c.keys) << testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, EveryCodePageCharacterTypedAsUtf8GivesItself) {
    for (unsigned code = 128; code < 256; ++code) {
        const std::string bytes(glyph_utf8(code));
        EXPECT_EQ(keys_of(decode(bytes)), (std::vector<Text>{Text(1, static_cast<char>(code))})) << code;
    }
}

TEST(KeyDecoder, TerminalReportsAndRepliesAreNeverTyped) {
    // Each report is followed by an "x" that must come through alone.
    // clang-format off
    const std::vector<std::string> reports = {
        "\x1b]11;rgb:0000/0000/0000\x07",                // OSC colour reply, ended by BEL
        "\x1b]11;rgb:0000/0000/0000\x1b\\",              // ... and by ST
        "\x1bP1$r0m\x1b\\", "\x1bP>|xterm(379)\x1b\\",   // DCS replies
        "\x1b_app\x1b\\", "\x1b^private\x1b\\", "\x1bXsos\x1b\\",
        "\x1b[M !!", "\x1b[M#\xc2\x80\xc2\x81",          // X10 mouse, plain and extended coordinates
        "\x1b[<0;12;5M", "\x1b[<0;12;5m",                // SGR mouse press and release
        "\x1b[32;12;5M",                                 // urxvt mouse
        "\x1b[I", "\x1b[O",                              // focus in and out
        "\x1b[200~", "\x1b[201~",                        // bracketed paste markers
        "\x1b[?62;22c", "\x1b[>41;379;0c", "\x1b[?1;2c", // device attributes
        "\x1b[12;5R", "\x1b[25;80R",                     // cursor position reports
        "\x1b[?1;5R", "\x1b[?1;5;1R",                   // ... with a private marker, row 1 too
        "\x1b[" + std::string(200, '9') + ";1R",         // a sequence of any length
        "\x1b]" + std::string(300, 'a') + "\x07",
    };
    // clang-format on
    for (const std::string& report : reports) {
        EXPECT_EQ(keys_of(decode(report + "x")), (std::vector<Text>{"x"})) << testing::PrintToString(report);
    }
    // A bracketed paste keeps what was pasted.
    EXPECT_EQ(keys_of(decode("\x1b[200~ab\x1b[201~")), (std::vector<Text>{"a", "b"}));
    // Alt+P and Alt+X share their start with DCS and SOS: alone, they are keys.
    EXPECT_EQ(keys_of(decode("\x1bP")), (std::vector<Text>{ext(25)}));
    EXPECT_EQ(keys_of(decode("\x1bX")), (std::vector<Text>{ext(45)}));
    // F3 with a modifier still decodes: row 1 is never a position report.
    EXPECT_EQ(keys_of(decode("\x1b[1;5R")), (std::vector<Text>{ext(96)}));
}

TEST(KeyDecoder, InALocaleWithoutUtf8EachHighByteIsACharacterOfItsSet) {
    std::setlocale(LC_CTYPE, "C");
    KeyDecoder decoder;
    decoder_use_locale(decoder);
    EXPECT_FALSE(decoder.utf8);
    for (std::uint8_t code : decoder.high_bytes)
        EXPECT_EQ(code, 0) << "plain ASCII has no character above 127";
    // As a Latin-1 locale would have it: 0xFC is u with diaeresis.
    decoder.high_bytes[0xFC - 0x80] = 0x81;
    std::vector<DecodedKey> out;
    for (unsigned char b : std::string("\xfc\x1b[A\xc3\xa4z"))
        decoder_feed(decoder, b, 0, out);
    EXPECT_EQ(keys_of(out), (std::vector<Text>{"\x81", ext(72), "z"}));
}

TEST(KeyDecoder, FromAPcAnsiTerminalEachHighByteIsThatCodeOfCodePage437) {
    // A BBS terminal sends a typed a-umlaut as 0x84, whatever the host's
    // locale: a key, not a broken UTF-8 sequence.
    KeyDecoder decoder;
    decoder_use_cp437(decoder);
    std::vector<DecodedKey> out;
    for (unsigned char b : std::string("\x84\x1b[A\xe1\xc9z"))
        decoder_feed(decoder, b, 0, out);
    EXPECT_EQ(keys_of(out), (std::vector<Text>{"\x84", ext(72), "\xe1", "\xc9", "z"}));
}
