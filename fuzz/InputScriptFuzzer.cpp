// The input-script parser over arbitrary text; a script it accepts is also run against a fresh
// input state, as a headless run would.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "app/InputScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto script = app::InputScript::Parse(text, "fuzz.txt");
  if (!script.ok()) return 0;
  app::ScriptHooks hooks;
  hooks.findElement = [](const std::string& path, glm::vec2 within) -> std::optional<glm::vec2> {
    if (path.empty() || path.size() % 2) return std::nullopt;
    return glm::vec2(100, 50) + within;
  };
  hooks.screenshot = [](const std::string&) {};
  hooks.state = [](const std::string&) {};
  hooks.quit = [] {};
  const double last = script->lastTime();
  app::InputScriptRunner runner(std::move(script.value()), std::move(hooks));
  engine::Input input;
  // Frames until the script has run out, bounded however far its last time lies.
  double time = 0;
  for (int frame = 0; frame < 600 && !runner.finished(); ++frame) {
    time = frame < 300 ? time + 1.0 / 60.0 : last + frame;
    runner.Apply(time, input, {1280, 720});
    input.BeginFrame();
  }
  return 0;
}
