/*
 * Runs the render system headless and judges it by pixels, files, log lines and object counts.
 * SetUp creates the system and a small scene; Step then runs frames, which are drawn only when a
 * screenshot is due. A test therefore calls RequestScreenshot before Step, or CaptureNow to draw
 * at once, and reads the result from the file or through PixelAtWorld. Files go to a temporary
 * folder named after the running test.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <epoxy/gl.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneBuilder.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSetup.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/Screenshot.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

constexpr glm::ivec2 kSize{320, 180};

/// An engine with a headless render system and a small scene: camera, sun, ground, red ball.
class RenderSystemTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // The JSON tests name components and assets as text, so both registries must know the render
    // types before a template is built.
    RegisterRenderComponents(engine.components());
    RegisterRenderAssets(engine.assets());
    WindowSettings settings;
    settings.headless = true;
    settings.size = kSize;
    auto created = RenderSystem::Create(settings);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a null
    // system.
    ASSERT_TRUE(created) << created.error();
    system = &engine.AddSubsystem(std::move(created.value()));

    GameObject* cam = scene().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 3, 8});
    cam->transform().LookAt({0, 0.5f, 0});
    camera = cam->AddComponent<Camera>();
    GameObject* sun = scene().CreateObject("Sun");
    sun->transform().SetRotation(EulerToQuat({-60, 20, 0}));
    sun->AddComponent<Light>();
    GameObject* ground = scene().CreateObject("Ground");
    auto* groundRenderer = ground->AddComponent<MeshRenderer>();
    groundRenderer->mesh = "plane";
    groundRenderer->color = {0.7f, 0.7f, 0.7f, 1};
    ball = scene().CreateObject("Ball");
    ball->transform().SetPosition({0, 0.5f, 0});
    auto* ballRenderer = ball->AddComponent<MeshRenderer>();
    ballRenderer->mesh = "sphere";
    ballRenderer->color = {0.9f, 0.1f, 0.1f, 1};
  }

  /// Draws one frame into the output and reads a pixel, top-left origin.
  glm::vec4 PixelAtWorld(glm::vec3 world) {
    // Callers run CaptureNow first, so that the output holds the state they ask about. The world
    // point has to project inside the screen, as the index below is not checked.
    const glm::vec3 s = camera->WorldToScreenPoint(world);
    const auto pixels = system->renderer().ReadOutput();
    // Rows run from the top, with four bytes per pixel: pixel (160, 90) starts at (90 × 320 + 160)
    // × 4 = 115840. The row length is kSize.x, so this holds only while the output has the
    // fixture's size.
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(s.y) * kSize.x + static_cast<std::size_t>(s.x)) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  }

  std::filesystem::path TempDir() {
    auto dir = std::filesystem::temp_directory_path() /
               ("tumble-render-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an earlier run left. A second call in the same test also deletes the files
    // written since the first, so keep the returned path if they are still needed.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
  }

  RenderSystem* system = nullptr;
  Camera* camera = nullptr;
  GameObject* ball = nullptr;
};

TEST_F(RenderSystemTest, HeadlessDrawsOnlyFramesWithAScreenshotDue) {
  int overlays = 0;
  system->AddOverlay([&](Renderer&, glm::ivec2 size) {
    EXPECT_EQ(size, kSize);
    ++overlays;
  });
  // An overlay runs once per drawn frame, so its count tells how many frames were drawn: none
  // here, one for the request, none after it.
  Step(3);
  EXPECT_EQ(overlays, 0);
  const auto path = TempDir() / "frame.png";
  system->RequestScreenshot(path);
  Step();
  EXPECT_EQ(overlays, 1);
  EXPECT_TRUE(std::filesystem::exists(path));
  Step(2);
  EXPECT_EQ(overlays, 1);
  std::filesystem::remove_all(path.parent_path());
}

/// GL objects of any kind among the first names the driver hands out (it counts up from 1).
int LiveGlObjects() {
  int live = 0;
  for (GLuint name = 1; name <= 256; ++name) {
    // Each glIs call gives 1 or 0, so the sum counts objects. Most kinds number their names
    // separately, and one number can count several times. A buffer or texture name that was
    // generated but never bound does not count.
    live += glIsProgram(name) + glIsShader(name) + glIsBuffer(name) + glIsVertexArray(name) + glIsTexture(name) +
            glIsFramebuffer(name) + glIsRenderbuffer(name);
  }
  return live;
}

TEST_F(RenderSystemTest, NoGlObjectExistsUntilTheFirstDrawnFrame) {
  LogCapture log;
  Step(3);
  EXPECT_FALSE(system->renderer().ready());
  EXPECT_EQ(LiveGlObjects(), 0);
  EXPECT_FALSE(log.Contains("Renderer set up"));

  const auto path = TempDir() / "first.png";
  // The request makes the next frame a drawn one, and only then does the renderer create its GL
  // objects.
  system->RequestScreenshot(path);
  Step(2);
  EXPECT_TRUE(system->renderer().ready());
  EXPECT_GT(LiveGlObjects(), 0);
  EXPECT_EQ(std::ranges::count(log.Texts(LogLevel::Info), std::string("Renderer set up for the first drawn frame")), 1);
  EXPECT_TRUE(std::filesystem::exists(path));
  std::filesystem::remove_all(path.parent_path());
}

TEST_F(RenderSystemTest, FirstFrameTheDriverRefusesIsOneErrorAndTheRunGoesOn) {
  const auto dir = TempDir();
  // Far past any driver's largest buffer: the first drawn frame cannot be set up.
  system->window().SetHeadlessSize({1 << 20, 1 << 20});
  LogCapture log;
  // Each request gets its own frame, so the refusal happens more than once and repeated errors
  // would show in the log.
  system->RequestScreenshot(dir / "a.png");
  Step();
  system->RequestScreenshot(dir / "b.png");
  Step();
  EXPECT_FALSE(system->CaptureNow(dir / "c.png"));
  EXPECT_TRUE(system->DrawPixels().empty());
  Step(2);

  const auto errors = log.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(log.Texts());
  // 1 << 20 is the 1048576 in the message.
  EXPECT_NE(errors[0].find("Nothing can be drawn: the driver refused the output buffer of 1048576x1048576"),
            std::string::npos)
      << errors[0];
  // The two requests and CaptureNow count as failed screenshots; DrawPixels was refused too but
  // writes no file, so it adds nothing.
  EXPECT_EQ(system->screenshotFailures(), 3);
  EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));

  // Back at a size the driver takes, drawing picks up again.
  system->window().SetHeadlessSize(kSize);
  EXPECT_TRUE(system->CaptureNow(dir / "d.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "d.png"));
  std::filesystem::remove_all(dir);
}

TEST_F(RenderSystemTest, ScreenshotShowsTheSceneWithTheOverlayOnTop) {
  // The overlay paints the top-left corner, as the interface would draw a panel.
  system->AddOverlay([](Renderer&, glm::ivec2 size) {
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom, so y = 180 − 20 = 160 is the top strip of the image. The
    // scissor box limits the clear to this corner.
    glScissor(0, size.y - 20, 20, 20);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Left enabled, the scissor test would also confine later clears to the corner.
    glDisable(GL_SCISSOR_TEST);
  });
  // TempDir creates only its own folder, so `nested` has to be made when the screenshot is
  // written.
  const auto path = TempDir() / "nested" / "shot.png";
  LogCapture log;
  system->RequestScreenshot(path);
  Step();
  EXPECT_TRUE(log.Contains("Screenshot written to " + path.string()));
  auto loaded = Texture::Load(path);
  ASSERT_TRUE(loaded) << loaded.error();
  const std::shared_ptr<Texture> png = loaded.value();
  EXPECT_EQ(glm::ivec2(png->width(), png->height()), kSize);
  // Pixel (5, 5) lies inside the 20 × 20 corner, which shows both that the overlay was drawn last
  // and that the file is stored top row first.
  EXPECT_EQ(png->PixelAt(5, 5), glm::vec4(1, 0, 1, 1));
  const glm::vec3 onBall = camera->WorldToScreenPoint({0, 0.5f, 0});
  const glm::vec4 c = png->PixelAt(static_cast<int>(onBall.x), static_cast<int>(onBall.y));
  // The bounds are loose because the sun shades the ball's 0.9 red and 0.1 green.
  EXPECT_GT(c.r, 0.5f);
  EXPECT_LT(c.g, 0.3f);
  // Two levels up from the file is the temporary folder; one level would remove only `nested`.
  std::filesystem::remove_all(path.parent_path().parent_path());
}

TEST_F(RenderSystemTest, UnwritableScreenshotIsAnErrorNotACrash) {
  const auto dir = TempDir();
  std::filesystem::create_directories(dir / "taken");
  LogCapture log;
  system->RequestScreenshot(dir / "taken");  // a folder stands where the file should go
  Step();
  EXPECT_FALSE(log.Texts(LogLevel::Error).empty());
  std::filesystem::remove_all(dir);
}

TEST_F(RenderSystemTest, MovedObjectIsDrawnAtItsNewPlace) {
  ball->transform().SetPosition({1.5f, 0.5f, 0});
  ASSERT_TRUE(system->CaptureNow(TempDir() / "a.png"));
  EXPECT_GT(PixelAtWorld({1.5f, 0.5f, 0}).r, 0.5f);
  EXPECT_LT(PixelAtWorld({0, 0.5f, 0}).r, 0.8f) << "the old place shows the ground";
  ball->SetActive(false);
  ASSERT_TRUE(system->CaptureNow(TempDir() / "b.png"));
  // Only the ground is left, as a renderer on an inactive object is not counted.
  EXPECT_EQ(system->meshRendererCount(), 1u);
  // The ground is grey, so red and green nearly match once the red ball is gone.
  EXPECT_NEAR(PixelAtWorld({1.5f, 0.5f, 0}).r, PixelAtWorld({1.5f, 0.5f, 0}).g, 0.05f);
}

TEST_F(RenderSystemTest, UnknownMeshNameWarnsOnceAndDrawsNothing) {
  LogCapture log;
  auto* r = scene().CreateObject("Odd")->AddComponent<MeshRenderer>();
  r->mesh = "teapot";
  ASSERT_TRUE(system->CaptureNow(TempDir() / "a.png"));
  ASSERT_TRUE(system->CaptureNow(TempDir() / "b.png"));
  // Two draws met the bad name, yet the list must hold exactly one warning.
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            std::vector<std::string>{"MeshRenderer on Odd: no built-in mesh named 'teapot'"});
  r->mesh = "cone";
  // The failed lookup must not stick: a new name is looked up afresh.
  EXPECT_NE(r->currentMesh(), nullptr);
}

TEST_F(RenderSystemTest, OutputFollowsTheScreenSize) {
  system->window().SetHeadlessSize({200, 100});
  const auto path = TempDir() / "small.png";
  ASSERT_TRUE(system->CaptureNow(path));
  auto loaded = Texture::Load(path);
  ASSERT_TRUE(loaded) << loaded.error();
  const std::shared_ptr<Texture> png = loaded.value();
  EXPECT_EQ(glm::ivec2(png->width(), png->height()), glm::ivec2(200, 100));
  EXPECT_EQ(camera->pixelWidth(), 200);
  std::filesystem::remove_all(path.parent_path());
}

TEST_F(RenderSystemTest, MainCameraIsTheTaggedOne) {
  GameObject* other = scene().CreateObject("Other");
  auto* second = other->AddComponent<Camera>();
  // Lower depth comes first in the drawing order but has no say in which camera is the main one.
  second->depth = -1;
  EXPECT_EQ(Camera::main(), camera);
  EXPECT_EQ(system->cameras().front(), second) << "drawn by depth";
  camera->SetEnabled(false);
  // With the tagged camera disabled, main falls back to the one still enabled.
  EXPECT_EQ(Camera::main(), second);
}

TEST_F(RenderSystemTest, CameraInAViewportUsesWholeScreenPixels) {
  camera->viewport = {0.5f, 0.0f, 0.5f, 0.5f};  // the bottom-right quarter
  // The viewport's y counts up from the bottom, while screen pixels count down from the top. This
  // quarter therefore covers x from 160 to 320 and y from 90 to 180, and a point in view must come
  // back in those ranges, not relative to the viewport.
  const glm::vec3 s = camera->WorldToScreenPoint({0, 0.5f, 0});
  EXPECT_GT(s.x, 160.0f);
  EXPECT_GT(s.y, 90.0f);
  const Ray ray = camera->ScreenPointToRay({s.x, s.y});
  const glm::vec3 toBall = glm::normalize(glm::vec3(0, 0.5f, 0) - ray.origin);
  // A cosine of 0.9999 allows about 0.8° between the ray and the direction to the ball.
  EXPECT_GT(glm::dot(ray.direction, toBall), 0.9999f);
}

TEST_F(RenderSystemTest, EffectObjectRemovesItselfWhenItsParticlesAreDone) {
  // Created inactive so that the settings are in place before activation starts the effect.
  GameObject* effect = scene().CreateObjectInactive("Burst");
  auto* particles = effect->AddComponent<ParticleSystem>();
  particles->settings.lifetimeMin = particles->settings.lifetimeMax = 0.2f;
  effect->SetActive(true);
  // The Ref turns false once its object is destroyed. The raw pointers `effect` and `particles`
  // must not be used after that.
  Ref<GameObject> ref(effect);
  EXPECT_TRUE(particles->isPlaying());
  // The burst count is left at its default, taken here as 24, and scaled by the current quality
  // level.
  EXPECT_EQ(particles->emitter().particles().size(),
            static_cast<std::size_t>(std::lround(24 * system->quality().current().particleScale)));
  Step(5);  // 0.083 s
  ASSERT_TRUE(ref);
  EXPECT_EQ(system->particleSystemCount(), 1u);
  Step(10);  // 0.25 s in all
  EXPECT_FALSE(ref) << "the effect object destroyed itself";
  EXPECT_EQ(system->particleSystemCount(), 0u);
}

TEST_F(RenderSystemTest, KeptEffectWaitsForPlayAndLowQualityEmitsFewer) {
  GameObject* muzzle = scene().CreateObjectInactive("Muzzle");
  auto* particles = muzzle->AddComponent<ParticleSystem>();
  particles->playOnAwake = false;
  particles->destroyWhenDone = false;
  particles->settings.burstCount = 40;
  muzzle->SetActive(true);
  Ref<GameObject> ref(muzzle);
  EXPECT_FALSE(particles->isPlaying());
  // Set before Play, because the burst is scaled as it is emitted.
  system->quality().SetLevel(0);
  particles->Play();
  EXPECT_EQ(particles->emitter().particles().size(),
            static_cast<std::size_t>(40 * system->quality().levels()[0].particleScale));
  // 120 steps of 1/60 s make 2 s, enough for the burst to die out; the object stays because
  // destroyWhenDone is off.
  Step(120);
  EXPECT_TRUE(ref);
  EXPECT_FALSE(particles->isPlaying());
}

TEST_F(RenderSystemTest, SceneSettingsAndTexturesComeFromJson) {
  // A picture in an asset root, named in JSON like the skins are.
  const auto root = TempDir();
  std::filesystem::create_directories(root / "textures");
  std::vector<std::uint8_t> green(4 * 4 * 4, 0);
  // Four bytes per pixel: offset 1 is green and 3 is alpha, which gives opaque pure green.
  for (std::size_t i = 0; i < green.size(); i += 4) {
    green[i + 1] = 255;
    green[i + 3] = 255;
  }
  const Result<void> written = WritePng(root / "textures" / "green.png", {4, 4}, green);
  ASSERT_TRUE(written) << written.error();
  // Asset names are looked up under the roots and carry no extension: "textures/green" finds
  // textures/green.png.
  engine.assets().SetRoots({root});

  const nlohmann::json doc = {
      {"name", "Box"},
      {"transform", {{"position", {-1.5, 0.5, 0}}}},
      {"components",
       {{{"type", "MeshRenderer"}, {"mesh", "box"}, {"texture", "textures/green"}, {"unlit", true}},
        {{"type", "RenderSettings"}, {"skyTop", "#102030"}, {"fog", false}, {"fogEnd", 55}}}}};
  auto proto = std::make_unique<Scene>("prototypes", false);
  SceneBuilder builder(engine.assets(), engine.components(), "box.json");
  GameObject* root_ = builder.BuildTemplate(doc, *proto);
  ASSERT_TRUE(builder.ok()) << builder.ErrorText();
  // The template takes over the prototype scene, and root_ points into that scene, so `box` has to
  // outlive its use.
  Template box("box", std::move(proto), root_);
  GameObject* copy = Instantiate(box);
  ASSERT_NE(copy, nullptr);
  auto* settings = copy->GetComponent<RenderSettings>();
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->Environment().fog);
  EXPECT_FLOAT_EQ(settings->Environment().fogEnd, 55.0f);
  EXPECT_NEAR(settings->Environment().skyTop.b, 0x30 / 255.0f, 1e-4f);
  auto* renderer = copy->GetComponent<MeshRenderer>();
  ASSERT_NE(renderer->texture.get(), nullptr);
  EXPECT_EQ(renderer->texture.name, "textures/green");

  ASSERT_TRUE(system->CaptureNow(root / "shot.png"));
  const glm::vec4 c = PixelAtWorld({-1.5f, 0.5f, 0});
  // The box is unlit and fog is off, so the texture's green arrives almost unchanged.
  EXPECT_GT(c.g, 0.9f);
  EXPECT_LT(c.r, 0.1f);
  std::filesystem::remove_all(root);
}

TEST_F(RenderSystemTest, SharedMaterialTextureChangeShowsOnEveryRenderer) {
  const auto root = TempDir();
  std::filesystem::create_directories(root / "materials");
  std::ofstream(root / "materials" / "figure.json") << R"({"color": "#FFFFFF", "unlit": true, "smoothness": 0.5})";
  engine.assets().SetRoots({root});
  Result<Asset<Material>> shared = engine.assets().Load<Material>("materials/figure");
  ASSERT_TRUE(shared) << shared.error();
  EXPECT_FLOAT_EQ(shared->get()->smoothness, 0.5f);
  // Both renderers get a handle to the same Material, not a copy of it, so the later texture
  // change reaches both.
  ball->GetComponent<MeshRenderer>()->material = *shared;
  GameObject* second = scene().CreateObject("Second");
  second->transform().SetPosition({-1.5f, 0.5f, 0});
  second->AddComponent<MeshRenderer>()->material = *shared;

  // A skin puts its texture on the shared material: both parts change.
  shared->get()->texture = Texture::Solid({0, 0, 1, 1});
  ASSERT_TRUE(system->CaptureNow(root / "shot.png"));
  // The ball's own colour is still red, so blue here also shows that an assigned material takes
  // its place. The material's white leaves the texture's colour as it is.
  EXPECT_GT(PixelAtWorld({0, 0.5f, 0}).b, 0.9f);
  EXPECT_GT(PixelAtWorld({-1.5f, 0.5f, 0}).b, 0.9f);
  EXPECT_LT(PixelAtWorld({-1.5f, 0.5f, 0}).r, 0.1f);
  std::filesystem::remove_all(root);
}

TEST_F(RenderSystemTest, UnknownTextureNameIsALoadError) {
  // The root is an empty folder, so the lookup is bound to fail.
  engine.assets().SetRoots({TempDir()});
  const nlohmann::json doc = {{"name", "Box"},
                              {"components", {{{"type", "MeshRenderer"}, {"texture", "textures/missing"}}}}};
  Scene proto("prototypes", false);
  SceneBuilder builder(engine.assets(), engine.components(), "box.json");
  builder.BuildTemplate(doc, proto);
  // The builder collects errors instead of throwing, so callers have to ask ok() after building;
  // the text must name the missing asset.
  EXPECT_FALSE(builder.ok());
  EXPECT_NE(builder.ErrorText().find("textures/missing"), std::string::npos) << builder.ErrorText();
}

}  // namespace
}  // namespace engine
