// The file reader: terminator modes, the byte-order mark, reading across buffer refills, and
// every kind of file it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "gedcom/GedReader.h"
#include "gedcom/GedcomError.h"
#include "support/Files.h"

namespace kw::gedcom {
namespace {

using Lines = std::vector<std::string>;

// Every line, each checked for what the reader says of its bytes.
Lines ReadAll(GedReader& reader) {
  Lines lines;
  while (!reader.AtEnd()) {
    lines.emplace_back(reader.NextLine());
    const std::string& line = lines.back();
    // LineIsAscii is compared with a direct scan of the line just returned: a line counts as ASCII
    // exactly when no byte has bit 0x80 set. Because lines.size() is read after emplace_back, it
    // is the 1-based number of that line, so a failure names the line.
    EXPECT_EQ(reader.LineIsAscii(),
              std::none_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; }))
        << "line " << lines.size();
  }
  return lines;
}

TEST(GedReaderTest, TerminatorModesAndLines) {
  // The expected mode in each case follows the first terminator in the bytes. Later terminators of
  // any kind still end lines in either mode. In "CR CR LF" the lone CR ends "0 A" and the CR LF
  // then ends an empty line. In "empty lines stay" the bytes "0 TRLR\n\n" give "0 TRLR" and one
  // empty line, not two, because a final terminator adds no line.
  struct Case {
    const char* name;
    std::string bytes;
    GedReader::Mode mode;
    Lines lines;
  } cases[] = {
      {"LF",
       "0 HEAD\n1 CHAR UTF-8\n0 TRLR\n",
       GedReader::Mode::LF,
       {"0 HEAD", "1 CHAR UTF-8", "0 TRLR"}},
      {"LF without a final LF", "0 HEAD\n0 TRLR", GedReader::Mode::LF, {"0 HEAD", "0 TRLR"}},
      {"CR LF", "0 HEAD\r\n1 X\r\n0 TRLR\r\n", GedReader::Mode::CR, {"0 HEAD", "1 X", "0 TRLR"}},
      {"CR alone", "0 HEAD\r1 X\r0 TRLR\r", GedReader::Mode::CR, {"0 HEAD", "1 X", "0 TRLR"}},
      {"a lone LF in a CR LF file",
       "0 HEAD\r\n1 A\n0 @I1@ INDI\r\n",
       GedReader::Mode::CR,
       {"0 HEAD", "1 A", "0 @I1@ INDI"}},
      {"CR LF and a lone CR in an LF file",
       "0 HEAD\n1 A\r\n1 B\r1 C\n",
       GedReader::Mode::LF,
       {"0 HEAD", "1 A", "1 B", "1 C"}},
      {"empty lines stay",
       "0 HEAD\n\n \n0 TRLR\n\n",
       GedReader::Mode::LF,
       {"0 HEAD", "", " ", "0 TRLR", ""}},
      {"CR CR LF", "0 A\r\r\n0 B", GedReader::Mode::CR, {"0 A", "", "0 B"}},
      {"bytes from 0x80 up here and there",
       "0 HEAD\n1 NAME Ren\xE9\n1 PLAC Krak\xC3\xB3w, a longer place name\r\n"
       "1 NOTE plain text after it, long enough for whole words\r2 CONT \x80\n0 TRLR \xFF",
       GedReader::Mode::LF,
       {"0 HEAD", "1 NAME Ren\xE9", "1 PLAC Krak\xC3\xB3w, a longer place name",
        "1 NOTE plain text after it, long enough for whole words", "2 CONT \x80", "0 TRLR \xFF"}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "0 HEAD\n0 TRLR\n",
       GedReader::Mode::LF,
       {"0 HEAD", "0 TRLR"}},
      {"a mark only at the start",
       "0 HEAD\n\xEF\xBB\xBF"
       "0 X\n",
       GedReader::Mode::LF,
       {"0 HEAD",
        "\xEF\xBB\xBF"
        "0 X"}},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    auto path = dir / "t.ged";
    test::WriteFile(path, c.bytes);
    // Each case is read with three buffer sizes; 1 << 20 (1,048,576) takes every file here in one
    // refill. With 4, the "CR LF" case's third refill holds bytes 8 to 11, which end at the CR of
    // "1 X\r\n", so its LF arrives only in the next refill.
    for (std::size_t chunk : {std::size_t{4}, std::size_t{5}, std::size_t{1} << 20}) {
      SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
      GedReader reader(path, chunk);
      EXPECT_EQ(reader.GetMode(), c.mode);
      // TerminatorLength is expected to be 2 in CR mode even for the "CR alone" file, and 1 in LF
      // mode.
      EXPECT_EQ(reader.TerminatorLength(), c.mode == GedReader::Mode::CR ? 2 : 1);
      EXPECT_EQ(ReadAll(reader), c.lines);
      // After the last line, LineNumber equals the number of lines returned, empty ones included.
      EXPECT_EQ(reader.LineNumber(), static_cast<long>(c.lines.size()));
    }
  }
}

// UTF-16 with its byte-order mark comes out as UTF-8 lines, whichever way a refill cuts a
// character or a surrogate pair.
TEST(GedReaderTest, Utf16IsReadAsUtf8) {
  // The text holds a supplementary character (U+1D11E, a surrogate pair), an unpaired high
  // surrogate inside a line and a low surrogate alone as the last code unit with no terminator.
  // Each lone surrogate is expected as U+FFFD.
  const std::u16string text =
      u"0 HEAD\r\n1 CHAR UNICODE\r\n1 NAME Jos\u00E9 /\u0410\u043B\u0435\u043A/ \U0001D11E\r\n"
      u"1 NOTE lone \xD800 half\r\n0 TRLR\r\n\xDC00";
  const Lines lines = {
      "0 HEAD", "1 CHAR UNICODE", "1 NAME José /Алек/ 𝄞", "1 NOTE lone \uFFFD half",
      "0 TRLR", "\uFFFD"};
  test::TempDir dir;
  for (bool little : {true, false}) {
    test::WriteFile(dir / "t.ged", test::Utf16File(text, little));
    // Odd sizes such as 5 and 7 let a refill end between the two bytes of a code unit or inside a
    // four-byte surrogate pair.
    for (std::size_t chunk :
         {std::size_t{4}, std::size_t{5}, std::size_t{7}, std::size_t{1} << 20}) {
      SCOPED_TRACE(std::string(little ? "LE" : "BE") + ", chunk " + std::to_string(chunk));
      GedReader reader(dir / "t.ged", chunk);
      EXPECT_EQ(reader.GetEncoding(),
                little ? GedReader::Encoding::Utf16Le : GedReader::Encoding::Utf16Be);
      // The UTF-16 text ends its lines with CR LF, so CR mode is expected after decoding.
      EXPECT_EQ(reader.GetMode(), GedReader::Mode::CR);
      EXPECT_EQ(ReadAll(reader), lines);
    }
  }
  // An odd last byte is half a character.
  test::WriteFile(dir / "t.ged", test::Utf16File(u"0 HEAD\n", true) + "A");
  // The default buffer size is used. The single byte "A" after "0 HEAD\n" cannot form a UTF-16
  // unit and becomes a last line of U+FFFD.
  GedReader reader(dir / "t.ged");
  EXPECT_EQ(ReadAll(reader), (Lines{"0 HEAD", "\uFFFD"}));
}

// The second line is "1 NOTE " plus 100,000 bytes, 100,007 in all, so with 4096-byte refills it
// spans about 25 of them. It stays under the 1,048,576-byte line limit checked below.
TEST(GedReaderTest, LongLinesAcrossManyRefills) {
  test::TempDir dir;
  std::string longValue(100000, 'x');
  test::WriteFile(dir / "t.ged", "0 HEAD\r\n1 NOTE " + longValue + "\r\n0 TRLR");
  GedReader reader(dir / "t.ged", 4096);
  EXPECT_EQ(ReadAll(reader), (Lines{"0 HEAD", "1 NOTE " + longValue, "0 TRLR"}));
}

TEST(GedReaderTest, ReadsNoFurtherThanTheSizeTheFileHadWhenOpened) {
  // A file still being written: what comes after the opening is not read.
  test::TempDir dir;
  const auto path = dir / "growing.ged";
  for (std::size_t chunk : {4u, 1u << 20}) {
    SCOPED_TRACE(chunk);
    test::WriteFile(path, "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n");
    GedReader reader(path, chunk);
    // The temporary stream is closed at the end of this statement, so the two appended lines are
    // on disk before the first NextLine. They are still not returned.
    std::ofstream(path, std::ios::app) << "1 SEX M\n0 TRLR\n";
    EXPECT_EQ(ReadAll(reader), (Lines{"0 HEAD", "0 @I1@ INDI", "1 NAME A /B/"}));
  }
}

// Returns the message of a GedcomError thrown while opening or reading. When nothing is thrown, it
// returns a fixed text that no case expects, so the check fails and prints it. Other exception
// types are not caught.
std::string Refusal(const std::filesystem::path& path, std::size_t chunk = 1 << 20) {
  try {
    GedReader reader(path, chunk);
    ReadAll(reader);
  } catch (const GedcomError& e) {
    return e.what();
  }
  return "<read without error>";
}

TEST(GedReaderTest, RefusesWhatIsNotAGedcomFile) {
  test::TempDir dir;
  // `says` only has to appear somewhere in the message. Byte positions in the messages count from
  // 0. "NUL further on" follows the 14 bytes of "0 HEAD\n0 TRLR\n" with a NUL, which is reported
  // at byte 14. The UTF-16 text without a mark has its first NUL at byte 1. A file holding only a
  // byte-order mark counts as empty. The 3 << 20-byte lines exceed the 1,048,576-byte limit, and
  // the line number in the message counts from 1.
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "the file is empty"},
      {"only a byte-order mark", "\xEF\xBB\xBF", "the file is empty"},
      {"no line break", "0 HEAD 1 CHAR ANSEL 0 TRLR", "holds no line break"},
      {"UTF-16 without a mark", std::string("0\0 \0H\0E\0A\0D\0\n\0", 14),
       "NUL byte (at byte 1): it is binary data or UTF-16 text without a byte-order mark"},
      {"UTF-16 holding a NUL",
       std::string("\xFF\xFE"
                   "0\0\0\0\n\0",
                   8),
       "holds a NUL character"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "binary data"},
      {"NUL further on", "0 HEAD\n0 TRLR\n" + std::string(1, '\0'), "NUL byte (at byte 14)"},
      {"a line of several megabytes", "0 HEAD\n1 NOTE " + std::string(3 << 20, 'x') + "\n",
       "line 2 is longer than 1,048,576 bytes"},
      {"a first line of several megabytes", std::string(3 << 20, 'x') + "\n",
       "line 1 is longer than 1,048,576 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(dir / "bad.ged", c.bytes);
    // Refusal runs a second time only to print the message when the check fails.
    EXPECT_NE(Refusal(dir / "bad.ged").find(c.says), std::string::npos) << Refusal(dir / "bad.ged");
  }
  EXPECT_NE(Refusal(dir / "missing.ged").find("does not exist"), std::string::npos);
  EXPECT_NE(Refusal(dir.Path()).find("is a folder"), std::string::npos);
  // /dev/null exists but is a device, not a regular file.
  EXPECT_NE(Refusal("/dev/null").find("not a regular file"), std::string::npos);
}

TEST(GedReaderTest, FileShortenedWhileReadIsRefused) {
  test::TempDir dir;
  std::string text;
  // The file is "0 HEAD\n" plus 2000 lines of 14 to 17 bytes each, 32,897 bytes in all, far past
  // the 5000 bytes it is cut to below.
  for (int i = 0; i < 2000; ++i) text += "1 NOTE line " + std::to_string(i) + "\n";
  test::WriteFile(dir / "t.ged", "0 HEAD\n" + text);
  GedReader reader(dir / "t.ged", 1024);
  // Reading one line makes the reader fill its first 1024-byte buffer before the file is cut. A
  // later refill then finds fewer bytes than the file had when it was opened.
  reader.NextLine();
  std::filesystem::resize_file(dir / "t.ged", 5000);
  try {
    ReadAll(reader);
    FAIL() << "no error";
  } catch (const GedcomError& e) {
    EXPECT_NE(std::string(e.what()).find("got shorter while it was read"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace kw::gedcom
