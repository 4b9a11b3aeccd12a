// The line traffic log: its text format read back, a log cut off or damaged, the writer's thread,
// its bounded buffer, the file it will and will not write, and the router interface's taps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "router/RouterInterface.h"
#include "router/TrafficLog.h"
#include "router/TrafficLogFormat.h"
#include "router/TrafficLogSummary.h"
#include "support/TempFolder.h"

namespace kel {
namespace {

using test::TTempFolder;

// Checks the traffic log from its text to its use. A fixed session of records is formatted and
// read back whole, cut short or with a bad line put in; then a TTrafficLog writes real files that
// Slurp loads and ReadTrafficLog parses. A router interface with a log attached shows what is
// recorded and in which order, and a hand-made record list shows how the summary splits a session
// into stretches. A log must be flushed or closed before its file is read, because records wait in
// a buffer first.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Covers NUL, LF, CR and the bytes above 0x7F, which a line-based text format could lose or split
// on.
std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Times rise, and the last is one day plus a microsecond, to try a wide seconds field. The
// std::string with a length of 2 is needed for the NUL: from a plain literal the text would end
// before the F.
const std::vector<TTrafficRecord> kSession = {
    {12, TTrafficKind::Operation, "Connecting..."},
    {140, TTrafficKind::Sent, "~V\r"},
    {61377, TTrafficKind::Received, "HQ 2.0.3\r"},
    {61400, TTrafficKind::Status, "Reading \"VOK A\" \\ table\r\n\x01\xFF"},
    {5061950, TTrafficKind::Timeout, "state 11 after 5000 ms"},
    {5062000, TTrafficKind::Received, AllBytes()},
    {5062001, TTrafficKind::Sent, std::string("\0F", 2)},
    {5070000, TTrafficKind::LineLost, "/dev/pts/3: connection lost"},
    {5080000, TTrafficKind::Note, "2 record(s) left out here"},
    {86400000001, TTrafficKind::End, ""},
};

std::string SessionText() {
  std::string text = TrafficLogHeader("kelcfg 1.0", "2026-12-14 20:00:00 UTC");
  for (const auto& r : kSession) text += FormatTrafficRecord(r);
  return text;
}

void ExpectSameRecords(const std::vector<TTrafficRecord>& got,
                       const std::vector<TTrafficRecord>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(got[k].Micros, want[k].Micros);
    EXPECT_EQ(got[k].Kind, want[k].Kind);
    EXPECT_EQ(got[k].Data, want[k].Data);
  }
}

// ---- Format ----------------------------------------------------------------------------------

TEST(TrafficLogFormat, EveryKindAndEveryByteReadsBackAsWritten) {
  const TTrafficLogRead read = ReadTrafficLog(SessionText());
  EXPECT_EQ(read.Error, "");
  EXPECT_FALSE(read.Cut);
  EXPECT_TRUE(read.Ended());
  ExpectSameRecords(read.Records, kSession);
}

TEST(TrafficLogFormat, ARecordIsOneLineAPersonCanRead) {
  // Time is seconds with six decimals, so 140 microseconds become 0.000140. Bytes follow their
  // count in hex and again as text, with a dot for the CR; kinds that carry text are escaped
  // instead, so a backslash becomes \x5C.
  EXPECT_EQ(FormatTrafficRecord({140, TTrafficKind::Sent, "~V\r"}),
            "    0.000140 tx 3 7E 56 0D | ~V.\n");
  EXPECT_EQ(FormatTrafficRecord({61377123, TTrafficKind::Operation, "Sending \\ \"A\"\r"}),
            "   61.377123 op Sending \\x5C \"A\"\\x0D\n");
  EXPECT_EQ(FormatTrafficRecord({1, TTrafficKind::End, ""}), "    0.000001 end\n");
}

// A program stopped while writing leaves its last line without its LF: every whole record before
// it is read, whatever the cut.
TEST(TrafficLogFormat, ALogCutAnywhereReadsUpToTheCut) {
  const std::string text = SessionText();
  // The first record is at 12 microseconds, so its line is the first to begin with these blanks
  // and a zero; adding 1 steps over the LF that ends the header.
  const size_t headerEnd = text.find("\n    0.") + 1;
  for (size_t cut = headerEnd; cut < text.size(); ++cut) {
    const std::string_view part(text.data(), cut);
    const TTrafficLogRead read = ReadTrafficLog(part);
    SCOPED_TRACE(cut);
    ASSERT_EQ(read.Error, "");
    // Line feeds inside the data are written as hex or escapes, so each LF after the header ends
    // one record and their number is the number of whole records.
    const size_t whole =
        static_cast<size_t>(std::count(part.begin() + headerEnd, part.end(), '\n'));
    ASSERT_EQ(read.Records.size(), whole);
    EXPECT_EQ(read.Cut, part.back() != '\n');
    ExpectSameRecords(read.Records,
                      std::vector<TTrafficRecord>(kSession.begin(), kSession.begin() + whole));
  }
}

TEST(TrafficLogFormat, ADamagedRecordStopsTheReadingAtItsLine) {
  const struct {
    const char* Line;
    const char* Why;
  } cases[] = {
      {"    0.000200 tx 3 7E 56\n", "fewer bytes than its count of 3"},
      {"    0.000200 tx 2 7E 56 0D | ~V.\n", "more bytes than its count of 2"},
      {"    0.000200 rx 2 7E 5G | ~?\n", "byte 2 is not two hex digits"},
      {"    0.000200 rx 2 7e 56 | ~V\n", "byte 1 is not two hex digits"},
      {"    0.000200 rx 99999999999 7E\n", "no byte count"},
      {"    0.000200 rx 0\n", "no byte count"},
      {"    0.000200 tx\n", "no byte count"},
      {"    0.000200 zz text\n", "an unknown kind"},
      {"    0.0002 op text\n", "no time"},
      {"   -1.000000 op text\n", "no time"},
      {"9999999999999.000000 op text\n", "no time"},
      {"    0.000200\n", "no kind"},
      {"    0.000200 op raw\x01 byte\n", "a text with a raw or badly escaped byte"},
      {"    0.000200 op bad \\q escape\n", "a text with a raw or badly escaped byte"},
      {"    0.000200 op cut \\x4\n", "a text with a raw or badly escaped byte"},
      {"\n", "an empty line"},
  };
  const std::string good = FormatTrafficRecord(kSession[1]);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    const std::string text = TrafficLogHeader("t", "now") + good + c.Line + good;
    const TTrafficLogRead read = ReadTrafficLog(text);
    EXPECT_EQ(read.Error, std::string("line 6: ") + c.Why);
    EXPECT_EQ(read.ErrorLine, 6u);
    ASSERT_EQ(read.Records.size(), 1u) << "the record before the damage is kept";
    EXPECT_EQ(read.LineNumbers[0], 5u);
  }
  for (const std::string text :
       {"", "hello\n", "# KEL line traffic, format 2\n", "# KEL line traffic, format 1"}) {
    const TTrafficLogRead read = ReadTrafficLog(text);
    EXPECT_NE(read.Error, "") << text;
    EXPECT_TRUE(read.Records.empty());
  }
}

// ---- The writer ------------------------------------------------------------------------------

TEST(TrafficLog, RecordsFromTwoThreadsAreAllWrittenInTimeOrderWithTheEnd) {
  TTempFolder folder("kel-traffic");
  const std::string file = folder.Path("line.log");
  constexpr int kEach = 2000;
  {
    // The log's destructor must finish the file, end record included, before the scope closes and
    // the file is read.
    TTrafficLog log(file, "test");
    auto record = [&log](TTrafficKind kind) {
      for (int k = 0; k < kEach; ++k) log.Record(kind, std::to_string(k) + "\r");
    };
    std::thread reader(record, TTrafficKind::Received);
    record(TTrafficKind::Sent);
    reader.join();
  }
  const TTrafficLogRead read = ReadTrafficLog(Slurp(file));
  ASSERT_EQ(read.Error, "");
  ASSERT_TRUE(read.Ended());
  ASSERT_EQ(read.Records.size(), 2u * kEach + 1);
  int sent = 0, received = 0;
  for (size_t k = 0; k + 1 < read.Records.size(); ++k) {
    const auto& r = read.Records[k];
    if (k > 0) {
      EXPECT_GE(r.Micros, read.Records[k - 1].Micros);
    }
    // Refers to the counter of this record's thread, so the two streams may interleave freely
    // while each must count 0, 1, 2 without a gap.
    int& count = r.Kind == TTrafficKind::Sent ? sent : received;
    EXPECT_EQ(r.Data, std::to_string(count) + "\r") << "each thread's records in their order";
    ++count;
  }
  EXPECT_EQ(sent, kEach);
  EXPECT_EQ(received, kEach);
}

// What does not fit in the buffer is left out, and a note stands where it was left out.
TEST(TrafficLog, AFullBufferLeavesRecordsOutAndSaysWhere) {
  TTempFolder folder("kel-traffic");
  const std::string file = folder.Path("line.log");
  TTrafficLog log(file, "test", 100);
  log.Record(TTrafficKind::Sent, "~V\r");
  log.Record(TTrafficKind::Received, std::string(200, 'x'));  // never fits
  log.Record(TTrafficKind::Received, std::string(300, 'y'));
  log.Flush();
  log.Record(TTrafficKind::Sent, "~FV\r");
  log.Close();
  EXPECT_EQ(log.LeftOut(), 2u);
  const TTrafficLogRead read = ReadTrafficLog(Slurp(file));
  ASSERT_EQ(read.Error, "");
  // At least four: the first command, one note, the last command and the end. With a note for each
  // left-out record there are five, and the loop below walks k = 1 and 2.
  ASSERT_GE(read.Records.size(), 4u);
  EXPECT_EQ(read.Records.front().Data, "~V\r");
  EXPECT_EQ(read.Records[read.Records.size() - 2].Data, "~FV\r");
  EXPECT_EQ(read.Records.back().Kind, TTrafficKind::End);
  // The writer may take the first note away before the second record is left out: then each
  // gets a note of its own. Either way the notes stand where the records were and count them.
  const std::regex note(R"(([0-9]+) record\(s\) left out here: the log's buffer was full)");
  uint64_t counted = 0;
  for (size_t k = 1; k + 2 < read.Records.size(); ++k) {
    EXPECT_EQ(read.Records[k].Kind, TTrafficKind::Note);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(read.Records[k].Data, m, note)) << read.Records[k].Data;
    counted += std::stoull(m[1].str());
  }
  EXPECT_EQ(counted, 2u);
}

// What was recorded is in the file once flushed, before any end: a program that dies then still
// leaves it. Closing adds the end and its reason; nothing is recorded after it.
TEST(TrafficLog, RecordsReachTheFileBeforeTheEndAndTheEndSaysWhy) {
  TTempFolder folder("kel-traffic");
  const std::string file = folder.Path("line.log");
  TTrafficLog log(file, "test");
  log.Record(TTrafficKind::Sent, "~V\r");
  log.Flush();
  // The log is still open here. Flush() must have waited until the record was in the file, or this
  // read could find nothing.
  TTrafficLogRead read = ReadTrafficLog(Slurp(file));
  ASSERT_EQ(read.Records.size(), 1u);
  EXPECT_FALSE(read.Ended());
  log.Close("kelcfg failed: no reply");
  // Neither this record nor the second Close() may change the file: two records are expected, and
  // the end keeps the first reason.
  log.Record(TTrafficKind::Sent, "~FV\r");
  log.Close("again");
  read = ReadTrafficLog(Slurp(file));
  ASSERT_EQ(read.Records.size(), 2u);
  EXPECT_TRUE(read.Ended());
  EXPECT_EQ(read.Records[1].Data, "kelcfg failed: no reply");
}

TEST(TrafficLog, WritesOnlyARegularFileItNamesItself) {
  TTempFolder folder("kel-traffic");
  const std::string old = folder.Path("old.log");
  test::WriteRaw(old, "an earlier log that is much longer than the new header\n");
  const std::string target = folder.Path("target");
  test::WriteRaw(target, "keep");
  std::filesystem::create_symlink(target, folder.Path("link.log"));
  std::filesystem::create_directory(folder.Path("folder.log"));

  // The umask belongs to the whole process, so the old one is put back as soon as the log is made;
  // otherwise later tests would create files under it.
  const mode_t mask = ::umask(022);
  { TTrafficLog log(old, "test"); }
  ::umask(mask);
  EXPECT_TRUE(ReadTrafficLog(Slurp(old)).Ended()) << "an old log is replaced whole";
  struct stat st {};
  ASSERT_EQ(::stat(old.c_str(), &st), 0);
  const std::string fresh = folder.Path("fresh.log");
  ::umask(022);
  { TTrafficLog log(fresh, "test"); }
  ::umask(mask);
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  // The mask drops the file type bits. 0644 is what a mode of 0666 leaves under umask 022.
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  // /dev/null can be opened for writing, so its refusal depends on a check of the file type, not
  // on a failing open.
  const struct {
    std::string Name;
    const char* Says;
  } refused[] = {
      {folder.Path("link.log"), "is a symbolic link"},
      {folder.Path("folder.log"), "Is a directory"},
      {"/dev/null", "not a regular file"},
      {folder.Path("no/such/folder.log"), "No such file or directory"},
  };
  for (const auto& r : refused) {
    try {
      TTrafficLog log(r.Name, "test");
      ADD_FAILURE() << r.Name << " was taken";
    } catch (const ETrafficLogError& e) {
      EXPECT_NE(std::string(e.what()).find(r.Says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(r.Name), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(Slurp(target), "keep") << "the file behind the link is untouched";
}

// ---- The router interface's taps -------------------------------------------------------------

TEST(TrafficLog, TheRouterRecordsCommandsRepliesStatusesTimeOutsAndFailedWrites) {
  TTempFolder folder("kel-traffic");
  const std::string file = folder.Path("line.log");
  TScaledTiming timing(0.01);
  TBlockingPump pump;
  TRouterInterface router(timing, pump);
  bool answer = true;
  // Stands in for the serial line: it throws on one command and otherwise, while answer is true,
  // hands the nine-byte reply back before the write has returned.
  router.OnProtocolWrite = [&](const char* pc, int len) {
    if (std::string_view(pc, static_cast<size_t>(len)) == "~BAD\r")
      throw std::runtime_error("/dev/ttyS0: connection lost");
    if (answer) router.ProcessReceivedData(reinterpret_cast<const uint8_t*>("HQ 2.0.3\r"), 9);
  };
  // Shared with the router, so that the test can still close the log after the router has let go
  // of it.
  auto log = std::make_shared<TTrafficLog>(file, "test");
  router.SetTrafficLog(log);
  router.NoteOperation("Connecting...");
  EXPECT_EQ(router.Status().ReadRouterVersion(), "HQ 2.0.3");
  // With no reply the second read ends in a time-out: one more ~V, a timeout record and an empty
  // version, with no resend in the log.
  answer = false;
  EXPECT_EQ(router.Status().ReadRouterVersion(), "");
  router.Channel().ReportStatus("Reading VOK A Table");
  // The command must be recorded before it is written: the log then shows it followed by the note
  // on the failed write, and the exception still reaches the caller.
  EXPECT_THROW(router.Channel().SendCommand("~BAD\r"), std::runtime_error);
  router.SetTrafficLog(nullptr);
  router.Channel().SendCommand("~V\r");  // not recorded any more
  log->Close();

  const TTrafficLogRead read = ReadTrafficLog(Slurp(file));
  ASSERT_EQ(read.Error, "");
  std::vector<std::pair<TTrafficKind, std::string>> got;
  for (const auto& r : read.Records) got.emplace_back(r.Kind, r.Data);
  const std::vector<std::pair<TTrafficKind, std::string>> want = {
      {TTrafficKind::Operation, "Connecting..."},
      {TTrafficKind::Sent, "~V\r"},
      {TTrafficKind::Received, "HQ 2.0.3\r"},
      {TTrafficKind::Sent, "~V\r"},
      {TTrafficKind::Timeout, "state 10 after 5000 ms"},
      {TTrafficKind::Status, "Reading VOK A Table"},
      {TTrafficKind::Sent, "~BAD\r"},
      {TTrafficKind::Note, "the write failed: /dev/ttyS0: connection lost"},
      {TTrafficKind::End, ""},
  };
  EXPECT_EQ(got, want);
}

// ---- Summary ---------------------------------------------------------------------------------

TEST(TrafficLogSummary, OperationsWithTheirLengthsRetriesTimeOutsAndTrouble) {
  const std::vector<TTrafficRecord> records = {
      {0, TTrafficKind::Operation, "kelcfg read"},
      {1000, TTrafficKind::Operation, "Connecting..."},
      {2000, TTrafficKind::Sent, "~V\r"},
      {5002000, TTrafficKind::Timeout, "state 10 after 5000 ms"},
      {5003000, TTrafficKind::Sent, "~V\r"},
      {5050000, TTrafficKind::Received, "\x13\xFFHQ 2.0.3\r"},
      {6000000, TTrafficKind::Status, "Reading VOK A Table"},
      {6001000, TTrafficKind::Sent, "~RE800 16\r"},
      {6001500, TTrafficKind::Sent, "~RE800 16\r"},  // no time-out before it: not a retry
      {6002000, TTrafficKind::LineLost, "/dev/pts/3: connection lost"},
      {6003000, TTrafficKind::End, "kelcfg failed: /dev/pts/3: connection lost"},
  };
  TTrafficLogRead log;
  log.Records = records;
  const TTrafficSummary s = SummarizeTraffic(log);
  // An operation or a status starts a stretch, and other records are counted in the stretch they
  // fall in.
  ASSERT_EQ(s.Stretches.size(), 3u);
  EXPECT_EQ(s.Stretches[0].Text, "kelcfg read");
  EXPECT_EQ(s.Stretches[0].Micros, 1000);
  const TTrafficStretch& connecting = s.Stretches[1];
  EXPECT_EQ(connecting.Text, "Connecting...");
  // From its own start to the next stretch: 6000000 - 1000.
  EXPECT_EQ(connecting.Micros, 5999000);
  EXPECT_EQ(connecting.Sent, 2);
  // The second ~V follows a time-out of the same command, so it counts as a retry; the repeated
  // ~RE800 16 in the last stretch does not.
  EXPECT_EQ(connecting.Retries, 1);
  EXPECT_EQ(connecting.TimeOuts, 1);
  EXPECT_EQ(connecting.Received, 1);
  // The bytes 0x13 and 0xFF before HQ are counted as noise, yet the reply still counts as one
  // received.
  EXPECT_EQ(connecting.NoiseBytes, 2u);
  EXPECT_EQ(s.Stretches[2].Kind, TTrafficKind::Status);
  // The last stretch runs to the end record: 6003000 - 6000000.
  EXPECT_EQ(s.Stretches[2].Micros, 3000);
  EXPECT_EQ(s.Stretches[2].Retries, 0);
  EXPECT_EQ(s.Total.Sent, 4);
  EXPECT_EQ(s.Total.Micros, 6003000);
  // Troubles name the running operation, not the status: the line was lost in the stretch of
  // "Reading VOK A Table" but is listed under "Connecting...". The end carries no such remark.
  const std::vector<std::string> problems = {
      "5.002000 time-out: state 10 after 5000 ms (during \"Connecting...\")",
      "5.050000 received 2 byte(s) of line noise (during \"Connecting...\")",
      "6.002000 the line was lost: \"/dev/pts/3: connection lost\" (during \"Connecting...\")",
      "6.003000 ended: kelcfg failed: /dev/pts/3: connection lost",
  };
  EXPECT_EQ(s.Problems, problems);
}

}  // namespace
}  // namespace kel
