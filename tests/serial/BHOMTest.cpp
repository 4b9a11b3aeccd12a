/*
 * Exercises a byte queue kept in a ring: Put appends bytes, Get takes out a number of them, and
 * Parse takes out one record ended by a delimiter or a length. One place in the ring stays free,
 * so a capacity of 64 holds 63 bytes. A Put that does not fit raises and stores nothing, and a
 * Parse without a complete record returns -1 and takes nothing, so either side can simply try
 * again. The peek flag makes both reading calls leave the bytes queued.
 */
#include "serial/BHOM.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kel {
namespace {

constexpr char kCR = 13;

// Lines that end in CR and are returned without it, with no limit on their length.
TBHOMParser LineParser() {
  TBHOMParser p;
  p.Delimiter = kCR;
  p.StripDelimiter = true;
  p.UseDelimiter = true;
  return p;
}

void Put(TBHOM& q, const std::string& s) {
  q.Put(s.data(), static_cast<int>(s.size()));
}

// Copies everything queued without taking it, so a test can look at the contents and go on using
// the queue.
std::string Peek(TBHOM& q) {
  std::string s(static_cast<size_t>(q.Used()), '\0');
  s.resize(static_cast<size_t>(q.Get(s.data(), static_cast<int>(s.size()), kBHOMPeek)));
  return s;
}

// One record, or nullopt when Parse reports no complete record.
std::optional<std::string> ParseOne(TBHOM& q, const TBHOMParser& parser, int flags = 0) {
  // Records longer than this buffer would be cut, so the tests of long lines call Parse directly.
  char buf[256];
  const int n = q.Parse(buf, sizeof buf, flags, &parser);
  // Only a negative result means that there is no record. Zero is a record too, the empty one that
  // a lone CR produces.
  if (n < 0) return std::nullopt;
  return std::string(buf, static_cast<size_t>(n));
}

TEST(BHOMSetup, StartsEmptyWithThePublishedDefaults) {
  TBHOM q;
  EXPECT_EQ(q.InitialSize(), 16384);
  EXPECT_EQ(q.Capacity(), 16384);
  EXPECT_EQ(q.GrowthIncrement, 5);
  EXPECT_EQ(q.MaxSize, 0);
  EXPECT_EQ(q.Used(), 0);
  EXPECT_EQ(q.Available(), 16383);
  EXPECT_EQ(q.QueueHead(), 0);
  EXPECT_EQ(q.QueueTail(), 0);
  const TBHOMParser p;
  EXPECT_EQ(p.Delimiter, 0);
  EXPECT_FALSE(p.StripDelimiter);
  EXPECT_EQ(p.MaxLength, 0);
  EXPECT_FALSE(p.UseDelimiter);
}

TEST(BHOMSetup, RefusesARingWithNoRoom) {
  EXPECT_THROW(TBHOM(0), EBHOMError);
  EXPECT_THROW(TBHOM(-5), EBHOMError);
}

// ---- Put and Get ----

TEST(BHOMPut, FillsToOneBelowCapacityAndRefusesMoreWithoutStoringAnything) {
  TBHOM q(64);
  const std::string full(63, 'x');
  Put(q, full);
  EXPECT_EQ(q.Used(), 63);
  EXPECT_EQ(q.Available(), 0);
  try {
    Put(q, "y");
    FAIL() << "Put into a full queue did not raise";
  } catch (const EBHOMError& e) {
    EXPECT_STREQ(e.what(), "Can't grow heap, not done yet.");
  }
  EXPECT_EQ(Peek(q), full);
}

TEST(BHOMPut, APutThatDoesNotFitLeavesTheQueuedBytesIntact) {
  TBHOM q(64);
  Put(q, "keep\r");
  // With 5 bytes queued, 58 of the 63 places are free, so 59 bytes are one too many.
  EXPECT_THROW(Put(q, std::string(59, 'z')), EBHOMError);
  EXPECT_EQ(q.Used(), 5);
  EXPECT_EQ(ParseOne(q, LineParser()), "keep");
}

TEST(BHOMGet, PeekLeavesBytesAndConsumeTakesThem) {
  TBHOM q(32);
  char buf[16] = {};
  EXPECT_EQ(q.Get(buf, sizeof buf, 0), 0);  // empty
  Put(q, "ABCDEF");
  EXPECT_EQ(q.Get(buf, 4, kBHOMPeek), 4);
  EXPECT_EQ(std::string(buf, 4), "ABCD");
  EXPECT_EQ(q.Used(), 6);
  EXPECT_EQ(q.Get(buf, 4, 0), 4);
  EXPECT_EQ(std::string(buf, 4), "ABCD");
  // The call asks for 16 bytes and gets the two that are left; it neither waits nor raises.
  EXPECT_EQ(q.Get(buf, sizeof buf, 0), 2);  // only what is held
  EXPECT_EQ(std::string(buf, 2), "EF");
  EXPECT_EQ(q.Used(), 0);
  EXPECT_EQ(q.Get(buf, 0, 0), 0);
}

TEST(BHOMGet, BytesComeBackInOrderAcrossTheEndOfTheRing) {
  // Each round puts 1 to 6 bytes and takes at most 2 to 5. The 42 bytes go round the ring four
  // times, and the queue reaches its limit of 9 twice without passing it; other numbers could make
  // Put raise.
  TBHOM q(10);
  std::string expected;
  int k = 0;
  for (int round = 0; round < 12; ++round) {
    std::string chunk;
    for (int i = 0; i < 1 + round % 6; ++i) chunk += static_cast<char>('a' + k++ % 26);
    Put(q, chunk);
    expected += chunk;
    char buf[10];
    const int n = q.Get(buf, 2 + round % 4, 0);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), expected.substr(0, static_cast<size_t>(n)));
    expected.erase(0, static_cast<size_t>(n));
    EXPECT_EQ(Peek(q), expected);
    // Both positions have to wrap to 0 at the capacity and never rest on it.
    EXPECT_LT(q.QueueHead(), q.Capacity());
    EXPECT_LT(q.QueueTail(), q.Capacity());
  }
}

// ---- Parse ----

struct TParseCase {
  const char* name;
  TBHOMParser parser;
  std::string queued;
  std::vector<std::optional<std::string>> records;  // successive Parse results; nullopt = -1
  std::string left;                                 // still queued afterwards
};

// A maxLength of 0 means no limit. With useDelimiter false a CR is an ordinary byte.
TBHOMParser Parser(bool strip, int maxLength, bool useDelimiter) {
  TBHOMParser p;
  p.Delimiter = kCR;
  p.StripDelimiter = strip;
  p.MaxLength = maxLength;
  p.UseDelimiter = useDelimiter;
  return p;
}

// With a MaxLength of 3, the D in "ABCDEFG" ends "ABC" but stays queued as the start of "DEF",
// which G then ends. In "ABC\rD" the byte after the third is the CR, so it ends the record and is
// taken out with it.
const TParseCase kParseCases[] = {
    {"EmptyQueue", LineParser(), "", {std::nullopt}, ""},
    {"NoDelimiterYet", LineParser(), "AB", {std::nullopt, std::nullopt}, "AB"},
    {"TwoLines", LineParser(), "AB\rCD\r", {"AB", "CD", std::nullopt}, ""},
    {"LoneDelimiterIsAnEmptyRecord", LineParser(), "\r", {"", std::nullopt}, ""},
    {"DelimitersInARow", LineParser(), "\r\rX", {"", "", std::nullopt}, "X"},
    {"KeepDelimiter", Parser(false, 0, true), "AB\rC", {"AB\r", std::nullopt}, "C"},
    {"MaxLengthRecords", Parser(true, 3, false), "ABCDEFG", {"ABC", "DEF", std::nullopt}, "G"},
    // A record ends at the byte after MaxLength, so a full record waits for that byte.
    {"MaxLengthWaitsForTheNextByte", Parser(true, 3, false), "ABC", {std::nullopt}, "ABC"},
    {"DelimiterBeforeMaxLength", Parser(true, 3, true), "AB\rCDEFG", {"AB", "CDE"}, "FG"},
    {"DelimiterRightAtMaxLength", Parser(true, 3, true), "ABC\rD", {"ABC", std::nullopt}, "D"},
    {"DelimiterIgnoredWhenNotUsed", Parser(true, 0, false), "AB\rCD\r", {std::nullopt}, "AB\rCD\r"},
};

class BHOMParseTable : public testing::TestWithParam<TParseCase> {};

TEST_P(BHOMParseTable, TakesOutRecordsInOrder) {
  const TParseCase& c = GetParam();
  TBHOM q(64);
  Put(q, c.queued);
  // Where the list ends in nullopt, that failed Parse runs before the contents are compared, so it
  // must not have taken anything.
  for (size_t i = 0; i < c.records.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(ParseOne(q, c.parser), c.records[i]);
  }
  EXPECT_EQ(Peek(q), c.left);
}

// The case's name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, BHOMParseTable, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BHOMParse, PeekReturnsTheRecordAndLeavesItQueued) {
  TBHOM q(64);
  Put(q, "AB\rCD\r");
  EXPECT_EQ(ParseOne(q, LineParser(), kBHOMPeek), "AB");
  EXPECT_EQ(ParseOne(q, LineParser(), kBHOMPeek), "AB");
  EXPECT_EQ(q.Used(), 6);
  EXPECT_EQ(ParseOne(q, LineParser()), "AB");
  EXPECT_EQ(ParseOne(q, LineParser()), "CD");
}

TEST(BHOMParse, MissingParserRaises) {
  TBHOM q(64);
  Put(q, "AB\r");
  char buf[8];
  try {
    q.Parse(buf, sizeof buf, 0, nullptr);
    FAIL() << "Parse without a parser did not raise";
  } catch (const EBHOMError& e) {
    EXPECT_STREQ(e.what(), "No Delimiter provided to Parse.");
  }
  // The three bytes of "AB\r" are still there: the call raises before it takes anything.
  EXPECT_EQ(q.Used(), 3);
}

TEST(BHOMParse, RecordsThatWrapAroundTheRingComeOutInOrder) {
  // Lines are at most 5 bytes long and no more than two wait at once, so the 15 usable places are
  // enough. The small ring makes many lines cross its end.
  TBHOM q(16);
  const TBHOMParser parser = LineParser();
  int wrapped = 0;
  int expected = 0;
  for (int i = 0; i < 200; ++i) {
    Put(q, "R" + std::to_string(i) + "\r");
    // The last round, 199, is not a multiple of 3, so the queue is emptied at the end and all 200
    // lines are counted.
    if (i % 3 == 0) continue;  // let two or three lines build up now and then
    for (std::optional<std::string> line;;) {
      // The head has to be read before Parse moves it, as it marks where the record begins.
      const int head = q.QueueHead();
      line = ParseOne(q, parser);
      if (!line) break;
      // The sum is the place of the record's CR before wrapping. From head 13, "R10" puts it at
      // 16, past the last place, 15.
      if (head + static_cast<int>(line->size()) >= q.Capacity()) ++wrapped;
      ASSERT_EQ(*line, "R" + std::to_string(expected++));
    }
  }
  EXPECT_EQ(expected, 200);
  EXPECT_GT(wrapped, 10);
}

// The caller's buffer bounds the copy: an over-long line must not run past it.
TEST(BHOMParse, ALongRecordIsCutToTheCallersBufferAndConsumedWhole) {
  TBHOM q(1024);
  std::string record(300, '\0');
  // The bytes run from '!' to 'z', so none of them is a CR that would end the record early.
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>('!' + i % 90);
  Put(q, record + "\rNEXT\r");

  constexpr size_t kGuard = 64;
  // The 64 bytes behind the 256 that Parse is told of keep their fill value unless the copy runs
  // too far.
  std::vector<char> buf(256 + kGuard, '\x5A');
  const TBHOMParser parser = LineParser();
  EXPECT_EQ(q.Parse(buf.data(), 256, kBHOMPeek, &parser), 256);
  // The peek took nothing: 300 bytes, their CR and the 5 bytes of "NEXT\r" make 306.
  EXPECT_EQ(q.Used(), 306);
  EXPECT_EQ(q.Parse(buf.data(), 256, 0, &parser), 256);
  EXPECT_EQ(std::string(buf.data(), 256), record.substr(0, 256));
  EXPECT_EQ(std::string(buf.data() + 256, kGuard), std::string(kGuard, '\x5A'));
  EXPECT_EQ(ParseOne(q, parser), "NEXT");  // the rest of the long line went with it
}

TEST(BHOMParse, ACountOfZeroCopiesNothingButConsumesTheRecord) {
  TBHOM q(64);
  Put(q, "ABC\rD\r");
  const TBHOMParser parser = LineParser();
  // With a count of zero nothing is copied, so a null buffer is accepted, and a record can be
  // skipped this way.
  EXPECT_EQ(q.Parse(nullptr, 0, 0, &parser), 0);
  EXPECT_EQ(ParseOne(q, parser), "D");
}

TEST(BHOMParse, ALongRunWithoutDelimiterStaysQueued) {
  TBHOM q(1024);
  Put(q, std::string(300, 'L'));
  std::vector<char> buf(256);
  const TBHOMParser parser = LineParser();
  // The waiting bytes already exceed the buffer, but without a CR they are not a record, and no
  // part of them is handed out.
  EXPECT_EQ(q.Parse(buf.data(), static_cast<int>(buf.size()), 0, &parser), -1);
  EXPECT_EQ(q.Used(), 300);
}

// ---- Threads ----

TEST(BHOMThreads, AProducerAndAConsumerPassEveryLineInOrder) {
  // The ring holds only about ten lines, so the producer is likely to find it full and both sides
  // get to wait.
  TBHOM q(64);
  constexpr int kLines = 2000;
  std::thread producer([&] {
    for (int i = 0; i < kLines; ++i) {
      const std::string line = "L" + std::to_string(i) + "\r";
      for (;;) {
        // Trying the same line again is correct only because a refused Put stores no part of it;
        // otherwise pieces would be repeated.
        try {
          Put(q, line);
          break;
        } catch (const EBHOMError&) {
          std::this_thread::yield();  // full: wait for the consumer
        }
      }
    }
  });
  const TBHOMParser parser = LineParser();
  int received = 0;
  bool inOrder = true;
  while (received < kLines) {
    const std::optional<std::string> line = ParseOne(q, parser);
    if (!line) {
      std::this_thread::yield();
      continue;
    }
    // The result is kept in a flag and checked after the join. A fatal assertion here would leave
    // the test with the thread still joinable, and its destructor would end the whole program.
    inOrder = inOrder && *line == "L" + std::to_string(received);
    ++received;
  }
  producer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(q.Used(), 0);
}

}  // namespace
}  // namespace kel
