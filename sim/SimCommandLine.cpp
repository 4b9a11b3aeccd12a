/*
 * Turns the kelsim arguments into a TKelsimParse, or into the first error found, worded for the
 * user. ParseKelsimArgs walks the list once; each option checks and stores its own values and
 * moves the index past them. The small parsers accept a text only as a whole, so trailing
 * characters make a value wrong. Options may come in any order, and the one rule that spans
 * several of them, what may stand beside --replay, is checked after the walk.
 */
#include "sim/SimCommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kelsim {

namespace {

// The whole text has to be the number: "12x" stops at the x and fails, as do a leading plus sign
// and a leading space, which from_chars does not take. The bounds are inclusive. A number outside
// them has already been written to value, so the target means something only when this returns
// true.
bool ParseInt(const std::string& text, int low, int high, int& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && p == end && !text.empty() && value >= low && value <= high;
}

bool ParseSeconds(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // strtod reads more than plain decimals, such as "1e3" for 1000 and also "inf" and "nan", which
  // isfinite turns away. Zero is refused because PttEverySeconds uses it for no push-to-talk
  // lines; the upper bound of 86400 seconds is one day.
  return end == text.c_str() + text.size() && std::isfinite(value) && value > 0 && value <= 86400;
}

// A version text goes out as one line: a line end inside it would split the reply.
bool ValidVersionText(const std::string& text) {
  return !text.empty() && text.find_first_of("\r\n") == std::string::npos;
}

// Zone letters A..D separated by commas, or "none"; each letter at most once.
bool ParseZoneList(const std::string& text, uint8_t& mask) {
  mask = 0;
  if (text == "none") return true;
  // Letters stand at the even positions and commas at the odd ones, hence the step of two. "A,C"
  // sets bits 0 and 2, which makes the mask 5.
  for (size_t i = 0; i < text.size(); i += 2) {
    const char z = text[i];
    // The letter range is tested first, which keeps the shift between 0 and 3. A bit already set
    // means the letter came twice, as in "A,A".
    if (z < 'A' || z > 'D' || (mask >> (z - 'A') & 1) != 0) return false;
    mask = static_cast<uint8_t>(mask | 1 << (z - 'A'));
    // What follows a letter must be a comma with something behind it: "AB" fails for the missing
    // comma, "A," because it ends there.
    if (i + 1 < text.size() && (text[i + 1] != ',' || i + 2 == text.size())) return false;
  }
  // An empty text skips the loop and ends here with mask 0; no controllers at all has to be
  // written as "none".
  return mask != 0;
}

}  // namespace

// The defaults and accepted words are typed into this text by hand. A new option, or a changed
// default or word, has to be entered here as well as where it takes effect.
std::string KelsimUsage() {
  return "Usage: kelsim [options]\n"
         "Simulates the router end of the serial line on a pseudo-terminal. Prints the slave\n"
         "device path on the first line of standard output and runs until SIGINT or SIGTERM.\n"
         "SIGHUP power-cycles the simulated system.\n"
         "\n"
         "  --router-kind 1|2          router firmware generation (default 2)\n"
         "  --router-version TEXT      reply to ~V (default \"HQ 2.0.3\", kind 1 \"HQ 1.6.5\")\n"
         "  --comm-version TEXT        version in the ~FV reply (default 2.0.1, kind 1 1.0.5)\n"
         "  --no-comm                  the communications processor does not answer ~FV\n"
         "  --comm-reply prefixed|bare|labelled\n"
         "                             form of the ~FV reply: \">V 2.0.1\" (default), the\n"
         "                             version alone, or \"COMM 2.0.1\" (older firmware)\n"
         "  --loaded-router-version TEXT\n"
         "                             ~V reply once router firmware loaded into the\n"
         "                             simulator runs (after a power cycle)\n"
         "  --loaded-comm-version TEXT the same for the communications processor\n"
         "  --pace                     send and receive at the real 9600 baud\n"
         "  --crlf                     end lines with CR LF instead of CR (FLASH START and\n"
         "                             FLASH DONE too)\n"
         "  --controllers LIST         connected controllers, e.g. A,B,D or none (default "
         "A,B,C,D)\n"
         "  --subzones LIST            zones whose controller has a sub-zone controller\n"
         "                             (default A,B,D)\n"
         "  --bay LIST                 modules in the bays, e.g. A=rax,B=pgx,C=blx,D=unknown;\n"
         "                             kinds none, rax, pgx, blx, unknown (default A=rax)\n"
         "  --link PATH                also make PATH a symbolic link to the device (removed at "
         "exit)\n"
         "  --fault KIND@WHERE         a fault at a reply (repeatable), KIND one of\n"
         "                               drop        the reply never comes\n"
         "                               late:MS     it comes MS milliseconds late\n"
         "                               cut         its second half is lost (line end kept)\n"
         "                               garble      one hex digit becomes another\n"
         "                               noise:K     K random printable bytes and a CR first\n"
         "                               ptt         a push-to-talk line just before it\n"
         "                               hangup      the line is cut: nothing more is heard\n"
         "                               powercycle  the system restarts instead\n"
         "                             and WHERE one of\n"
         "                               N           the Nth reply of the session (from 1)\n"
         "                               ~PREFIX#K   the Kth reply to a command starting\n"
         "                                           with ~PREFIX, e.g. cut@~RC8#3\n"
         "                               random:P    each reply with probability P\n"
         "                             In flashing mode each answer of the loader (FLASH\n"
         "                             START, each F echo and checksum, N, E, FLASH DONE)\n"
         "                             is a reply to the load command. Each fault applied\n"
         "                             is logged on standard error.\n"
         "  --seed N                   seed of the random faults and bytes (default fixed)\n"
         "  --drop N                   drop the first N replies\n"
         "  --delay MS                 delay the first reply by MS milliseconds\n"
         "  --garbage N                send N random bytes and a CR before the first reply\n"
         "  --garble lower|cut|corrupt garble the first reply (lower: letters from the\n"
         "                             third character on in lower case; corrupt: the last\n"
         "                             character becomes \"?\")\n"
         "  --ptt-every SECONDS MASK   every SECONDS send the push-to-talk line P<MASK>, then\n"
         "                             P0 the next time, alternating\n"
         "  --replay FILE              play the router's side of a line traffic log (written\n"
         "                             by kelcfg or kelconfig) instead of simulating:\n"
         "                             each command the application sends is compared with\n"
         "                             the recorded one and answered with the replies recorded\n"
         "                             after it, as long after it as they came. The first\n"
         "                             command that differs is reported (which, expected and\n"
         "                             got, its line in the log) and kelsim exits with status\n"
         "                             1; a stop signal ends a faithful replay with status 0.\n"
         "                             Takes only --link and --verbose besides.\n"
         "  --verbose                  log every command received on standard error\n"
         "  --help                     show this text\n"
         "  --version                  show the version\n"
         "\n"
         "Protocol errors (malformed or unknown commands) are always logged on standard error.\n";
}

// A plain number or text given twice keeps the later value, while --fault adds a rule each time.
// --help and --version just set their flags and the walk goes on, so an unknown option after
// --help still makes the result an error. When Ok is false, Args may hold the options read before
// the mistake.
TKelsimParse ParseKelsimArgs(const std::vector<std::string>& args) {
  TKelsimParse r;
  TKelsimArgs& a = r.Args;
  auto fail = [&](std::string why) {
    r.Ok = false;
    r.Error = std::move(why);
    return r;
  };
  bool simulating = false;  // an option of the simulated system, which a replay has none of
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& opt = args[i];
    // These names leave the simulated system alone. Everything else counts as simulating, so a new
    // option is barred beside --replay until it is named here.
    if (opt != "--link" && opt != "--verbose" && opt != "--replay" && opt != "--help" &&
        opt != "-h" && opt != "--version")
      simulating = true;
    // Gives null past the end of the list, so the branches ask need first or test the pointer. The
    // next argument is taken as it stands, even when it begins with dashes: "--link --verbose"
    // makes "--verbose" the path.
    auto value = [&](size_t k = 1) -> const std::string* {
      return i + k < args.size() ? &args[i + k] : nullptr;
    };
    const auto need = [&](size_t n) { return i + n < args.size(); };
    if (opt == "--help" || opt == "-h") {
      a.Help = true;
    } else if (opt == "--version") {
      a.Version = true;
    } else if (opt == "--no-comm") {
      a.Options.CommSilent = true;
    } else if (opt == "--pace") {
      a.Options.Pace9600 = true;
    } else if (opt == "--crlf") {
      a.Options.CrLf = true;
    } else if (opt == "--verbose") {
      a.Verbose = true;
    } else if (opt == "--router-kind") {
      if (!need(1) || !ParseInt(*value(), 1, 2, a.Options.RouterKind))
        return fail("--router-kind needs 1 or 2");
      // Steps over the value; without this the loop would read it as an option of its own and fail
      // on it.
      ++i;
    } else if (opt == "--router-version" || opt == "--comm-version") {
      if (!need(1) || !ValidVersionText(*value()))
        return fail(opt + " needs a non-empty text without line ends");
      (opt == "--router-version" ? a.Options.RouterVersion : a.Options.CommVersion) = *value();
      ++i;
    } else if (opt == "--loaded-router-version" || opt == "--loaded-comm-version") {
      if (!need(1) || !ValidVersionText(*value()))
        return fail(opt + " needs a non-empty text without line ends");
      (opt == "--loaded-router-version" ? a.Options.LoadedRouterVersion
                                        : a.Options.LoadedCommVersion) = *value();
      ++i;
    } else if (opt == "--comm-reply") {
      // A missing value becomes an empty text, which matches none of the forms and ends in the
      // same message as a wrong word.
      const std::string form = need(1) ? *value() : std::string();
      if (form == "prefixed")
        a.Options.CommReply = TSimCommReply::Prefixed;
      else if (form == "bare")
        a.Options.CommReply = TSimCommReply::Bare;
      else if (form == "labelled")
        a.Options.CommReply = TSimCommReply::Labelled;
      else
        return fail("--comm-reply needs prefixed, bare or labelled");
      ++i;
    } else if (opt == "--controllers" || opt == "--subzones") {
      if (!need(1) || !ParseZoneList(*value(), opt == "--controllers" ? a.Options.Controllers
                                                                      : a.Options.SubZones))
        return fail(opt + " needs zone letters A to D separated by commas, or none");
      ++i;
    } else if (opt == "--bay") {
      std::string why;
      if (!need(1)) return fail("--bay needs a list such as A=rax,B=pgx");
      if (!ParseBayList(*value(), a.Options.Bays, why)) return fail("--bay: " + why);
      ++i;
    } else if (opt == "--link") {
      // Empty is refused because an empty LinkPath means that no link was asked for.
      if (!need(1) || value()->empty()) return fail("--link needs a path");
      a.LinkPath = *value();
      ++i;
    } else if (opt == "--replay") {
      // An empty name would look like no --replay at all to the check after the loop.
      if (!need(1) || value()->empty()) return fail("--replay needs a traffic log");
      a.ReplayFile = *value();
      ++i;
    } else if (opt == "--drop") {
      if (!need(1) || !ParseInt(*value(), 0, 1000000, a.Drop))
        return fail("--drop needs a count of replies (0 or more)");
      ++i;
    } else if (opt == "--delay") {
      if (!need(1) || !ParseInt(*value(), 0, 3600000, a.DelayMs))
        return fail("--delay needs milliseconds (0 to 3600000)");
      ++i;
    } else if (opt == "--garbage") {
      // Read as an int and range-checked first, so the cast to size_t cannot meet a negative
      // number.
      int n = 0;
      if (!need(1) || !ParseInt(*value(), 0, 100000, n))
        return fail("--garbage needs a count of bytes (0 to 100000)");
      a.Garbage = static_cast<size_t>(n);
      ++i;
    } else if (opt == "--garble") {
      if (!need(1)) return fail("--garble needs lower, cut or corrupt");
      const std::string& kind = *value();
      if (kind == "lower")
        a.Garble = TSimGarble::LowerCase;
      else if (kind == "cut")
        a.Garble = TSimGarble::Cut;
      else if (kind == "corrupt")
        a.Garble = TSimGarble::Corrupt;
      else
        return fail("--garble needs lower, cut or corrupt");
      ++i;
    } else if (opt == "--fault") {
      if (!need(1)) return fail("--fault needs KIND@WHERE, e.g. drop@5 or cut@~RC8#3");
      std::string why;
      const auto rule = ParseFaultRule(*value(), why);
      if (!rule) return fail("--fault " + *value() + ": " + why);
      a.Faults.push_back(*rule);
      ++i;
    } else if (opt == "--seed") {
      int64_t seed = 0;
      const std::string* v = value();
      const char* end = v ? v->data() + v->size() : nullptr;
      if (!v || v->empty() || std::from_chars(v->data(), end, seed).ptr != end || seed < 0 ||
          seed > 0xFFFFFFFFLL)
        return fail("--seed needs a whole number from 0 to 4294967295");
      // Seed is optional, which keeps a given 0 apart from no --seed.
      a.Seed = static_cast<uint32_t>(seed);
      ++i;
    } else if (opt == "--ptt-every") {
      // Asks for both values at once, so value(1) and value(2) are known to exist. "--ptt-every
      // 2.5 4" stores 2.5 and 4, and the index then moves by two.
      if (!need(2) || !ParseSeconds(*value(1), a.PttEverySeconds) ||
          !ParseInt(*value(2), 0, 1 << 30, a.PttMask))
        return fail("--ptt-every needs SECONDS (above 0) and a MASK (0 or more)");
      i += 2;
    } else {
      return fail("unknown option: " + opt);
    }
  }
  // Waits until the loop is done because --replay may stand before or after the option it clashes
  // with. --help and --version pass this check too.
  if (!a.ReplayFile.empty() && simulating)
    return fail("--replay plays the recorded router back: it takes only --link and --verbose");
  // Ok starts false and turns true at this one place, after the checks have passed.
  r.Ok = true;
  return r;
}

}  // namespace kelsim
