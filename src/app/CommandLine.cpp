/*
 * Turns the program's arguments into an Options value and holds the help text that describes them.
 * ParseCommandLine walks the arguments from left to right, handles plain flags itself and looks up
 * the options that take a value in a table of setters, which check the text and write it straight
 * into the result. The first failure ends the walk with a message in ParseResult::error, so the
 * options may then be half filled and count only while error is empty. Rules that involve two
 * options wait until the walk is over, so their order does not matter.
 */
#include "app/CommandLine.h"

#include <filesystem>

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace app {

const char* Usage() {
  return R"(Usage: tumble [options]

Plays Tumble in a window. For automation, tests and replays it also runs headless.

  --headless               no window: draw offscreen, only when a screenshot is due
  --frames N               stop after N frames
  --seconds S              stop after S seconds of unscaled time
  --frame-time S           the fixed frame time of a headless run (default 1/60)
  --script FILE            timed input: lines "at SECONDS COMMAND ARGS..." (tap X Y, down X Y [BUTTON],
                           move X Y, up X Y [BUTTON], press PATH, key NAME, scroll DY,
                           ads fail|ok, window background|foreground, screenshot FILE, state FILE, quit);
                           X and Y in pixels from the top-left corner or as percentages (50% 50%)
  --scene NAME             start in that scene (MainMenu or GameScene; default MainMenu)
  --screenshot FILE        write a PNG of the last frame
  --state FILE             write a JSON summary of the game at exit
  --log FILE               write the log to FILE too (it always goes to standard error)
  --record-audio FILE      headless: write the mixed sound to a WAV file
  --record-script FILE     write the session down as a script: --headless --script FILE plays it again
                           exactly (with the same --scene)
  --export-replay FILE.mp4 at the end of a headless run, write its last 15 s as a video (H.264 in MP4)
  --data-dir DIR           where the save file lives (default $XDG_DATA_HOME/tumble)
  --config-dir DIR         where preferences live (default $XDG_CONFIG_HOME/tumble)
  --seed N                 the random seed (a headless run with the same script and seed repeats exactly)
  --system-language CODE   the device language to report, e.g. ru, zh, en
  --input touch|mouse      touch mode (default: drag turns the camera) or mouse mode (right-drag turns,
                           the wheel zooms)
  --size WxH               window or offscreen size (default 1280x720)
  --ads-fail               every advertisement fails to load (as without a network), until a script's
                           "ads ok"
  --help                   this text

A headless run without --frames, --seconds or a script "quit" ends one second after the script's last
command, or after 300 frames without a script. Exit status: 0 done, 1 the game could not start (a
broken asset, no display), 2 a bad option or script line.
)";
}

namespace {

// The whole text must be the number: from_chars skips no leading space and accepts no plus sign,
// and p == end refuses leftovers, so "", " 12", "+12" and "12x" all fail, as does a value too
// large for long. After a failure `out` may still have been written ("12x" leaves 12).
bool ParseLong(const std::string& s, long& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

// from_chars also reads "inf" and "nan"; isfinite turns them away, which matters because NaN would
// slip through range checks such as s <= 0.
bool ParseDouble(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  using Setter = std::function<std::string(const std::string&)>;  // returns an error or ""
  // Builds a setter for an option that takes any non-empty text. It keeps a reference to the
  // field, which is valid because the table does not outlive r. Empty text is refused because an
  // empty field means the option was not given.
  auto text = [](std::string& field) -> Setter {
    return [&field](const std::string& v) -> std::string {
      if (v.empty()) return "needs a value";
      field = v;
      return "";
    };
  };
  // An error text continues the option's name, so "--frames 0" reports "--frames expects a
  // positive whole number, got '0'".
  const std::map<std::string, Setter> withValue = {
      {"--frames",
       [&](const std::string& v) -> std::string {
         long n = 0;
         if (!ParseLong(v, n) || n <= 0) return "expects a positive whole number";
         o.frames = n;
         return "";
       }},
      {"--seconds",
       [&](const std::string& v) -> std::string {
         double s = 0;
         if (!ParseDouble(v, s) || s <= 0) return "expects a positive number of seconds";
         o.seconds = s;
         return "";
       }},
      {"--frame-time",
       [&](const std::string& v) -> std::string {
         double s = 0;
         if (!ParseDouble(v, s) || s <= 0 || s > 1) return "expects seconds between 0 and 1";
         o.frameTime = s;
         return "";
       }},
      {"--seed",
       [&](const std::string& v) -> std::string {
         // Read as a signed number so that a minus sign gets this message; the largest seed
         // accepted is therefore the largest long.
         long n = 0;
         if (!ParseLong(v, n) || n < 0) return "expects a whole number of 0 or more";
         o.seed = static_cast<std::uint64_t>(n);
         return "";
       }},
      {"--input",
       [&](const std::string& v) -> std::string {
         if (v != "touch" && v != "mouse") return "expects touch or mouse";
         o.mouseInput = v == "mouse";
         // mouseInput is false both for "--input touch" and for no option at all; this flag tells
         // the two apart.
         o.inputGiven = true;
         return "";
       }},
      {"--size",
       [&](const std::string& v) -> std::string {
         const auto x = v.find('x');
         long w = 0, h = 0;
         // The missing 'x' is tested first because the substr calls rely on its position.
         // "1280x720" splits at 4 into 1280 and 720, while "1280x720x2" fails on the second half,
         // "720x2". The limits also keep the casts to int in range.
         if (x == std::string::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) || w < 64 ||
             h < 64 || w > 8192 || h > 8192)
           return "expects WIDTHxHEIGHT, each 64 to 8192";
         o.width = static_cast<int>(w);
         o.height = static_cast<int>(h);
         o.sizeGiven = true;
         return "";
       }},
      {"--script", text(o.script)},
      {"--scene", text(o.scene)},
      {"--screenshot", text(o.screenshot)},
      {"--state", text(o.state)},
      {"--log", text(o.log)},
      {"--record-audio", text(o.recordAudio)},
      {"--record-script", text(o.recordScript)},
      {"--export-replay",
       [&](const std::string& v) -> std::string {
         const std::filesystem::path p(v);
         // The comparison is case-sensitive, and std::filesystem treats a bare ".mp4" as a stem
         // without an extension, so "clip.mp4" passes while "clip.MP4" and ".mp4" do not.
         if (p.extension() != ".mp4" || p.stem().empty()) return "expects a file name ending in .mp4";
         o.exportReplay = v;
         return "";
       }},
      {"--data-dir", text(o.dataDir)},
      {"--config-dir", text(o.configDir)},
      {"--system-language", text(o.systemLanguage)},
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool inlineValue = false;
    // Splits at the first '=' only, so "--log=a=b" sets the log to "a=b".
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    // The walk goes on after a help request, so a later bad argument can still set error beside
    // it.
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    if (arg == "--headless" || arg == "--ads-fail") {
      if (inlineValue) {
        r.error = arg + " takes no value";
        return r;
      }
      (arg == "--headless" ? o.headless : o.adsFail) = true;
      continue;
    }
    auto it = withValue.find(arg);
    if (it == withValue.end()) {
      r.error = "unknown option " + args[i];
      return r;
    }
    // The next argument is taken as it stands, even when it begins with a dash, so "--seconds -1"
    // reaches the setter and gets its range message. Moving i here keeps the loop from reading the
    // value as an option.
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        r.error = arg + " needs a value";
        return r;
      }
      value = args[++i];
    }
    // A repeated option runs its setter again, so the last value wins.
    if (std::string e = it->second(value); !e.empty()) {
      r.error = arg + " " + e + ", got '" + value + "'";
      return r;
    }
  }
  if (!o.exportReplay.empty() && !o.headless) {
    r.error = "--export-replay works only with --headless (a window saves clips from the replay)";
    return r;
  }
  if (!o.recordAudio.empty() && !o.headless) {
    r.error = "--record-audio works only with --headless";
    return r;
  }
  return r;
}

}  // namespace app
