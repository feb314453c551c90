// Draws the interface's pictures into the folder given on the command line. Every icon shares one
// style: a soft shadow, a body lit from the top and a darker outline of the body's own colour.
// Pictures the game tints (body-diagram parts, buttons, panels, bars) are drawn in white and greys so
// that the tint colour comes through unchanged. Nine-slice pictures get a "<name>.sprite.json"
// beside them with their border in pixels (left, bottom, right, top).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "IconCanvas.h"

using namespace icons;
using glm::vec2;
using glm::vec4;

namespace {

// Side in pixels of the usual canvas. The coordinates below are written out for a 128-pixel grid,
// and kC is fixed at (64, 64), so a change here alone moves the canvas edge and leaves the
// drawings where they are. AppIcon also divides by it to get its scale.
constexpr int kIcon = 128;
constexpr float kOutline = 5.0f;
const vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Set once by main before anything is drawn; Save and SaveBorder build their paths from it.
std::filesystem::path gOut;
// Failed writes are counted, not fatal, so one bad file does not stop the remaining pictures; main
// turns the count into the exit status.
int gFailures = 0;

// Takes a bare name: the folder and ".png" are added here.
void Save(const Canvas& canvas, const std::string& name) {
  if (!canvas.WritePng(gOut / (name + ".png"))) {
    std::fprintf(stderr, "icon_generator: could not write %s\n", name.c_str());
    ++gFailures;
  }
}

// The name must be the one given to Save, so that the two files sit side by side. One number
// serves all four sides, so the pictures sliced this way need a border that suits their widest
// corner.
void SaveBorder(const std::string& name, int border) {
  std::ofstream f(gOut / (name + ".sprite.json"));
  // In the layout of every JSON file of the game (tools/json_format).
  f << "{\n  \"border\": [" << border << ", " << border << ", " << border << ", " << border << "]\n}\n";
  if (!f) ++gFailures;
}

// With y pointing down, growing angles turn clockwise on the picture, and -pi/2 is straight up:
// Polar(kC, 40, -pi/2) is (64, 24).
vec2 Polar(vec2 c, float r, float angle) { return c + r * vec2(std::cos(angle), std::sin(angle)); }

// Walks round the centre in steps of pi / points, taking the outer radius on even steps and the
// inner on odd ones. Five points give ten corners 36 degrees apart. The first corner is an outer
// tip at `rotation`, so -pi/2 makes a star stand upright.
std::vector<vec2> Star(vec2 c, float outer, float inner, int points, float rotation) {
  std::vector<vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    const float a = rotation + static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(points);
    v.push_back(Polar(c, i % 2 ? inner : outer, a));
  }
  return v;
}

// `r` is the distance to the corners, not to the sides, and the first corner lies at `rotation`.
std::vector<vec2> RegularPolygon(vec2 c, float r, int sides, float rotation) {
  std::vector<vec2> v;
  for (int i = 0; i < sides; ++i) {
    v.push_back(
        Polar(c, r, rotation + 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides)));
  }
  return v;
}

const vec2 kC{64.0f, 64.0f};

void Hearts() {
  Canvas full(kIcon);
  full.Styled(Heart(kC + vec2(0, 6), 104.0f), Hex(0xE8394B), kOutline);
  // The highlight comes after Styled because later fills lie over earlier ones; drawn first, it
  // would be hidden by the body.
  full.Fill(Capsule({38, 40}, {46, 32}, 5.0f), vec4(1, 1, 1, 0.55f));
  Save(full, "heart");
  Canvas empty(kIcon);
  // The same outline as the full heart, so the two can be swapped in place; the alpha of 0.85 lets
  // a little of the background through.
  empty.Styled(Heart(kC + vec2(0, 6), 104.0f), Hex(0x5A5F6E, 0.85f), kOutline);
  Save(empty, "heart_empty");
}

void Balls() {
  const float r = 54.0f;
  const Shape ball = Circle(kC, r);
  // Called last for each ball that uses it, so that the highlight lies over the ball's markings
  // too. The softness of 2 blurs its edge.
  auto gloss = [&](Canvas& c) { c.Fill(Capsule({44, 40}, {54, 33}, 7.0f), vec4(1, 1, 1, 0.45f), 2.0f); };

  Canvas basic(kIcon);
  basic.Styled(ball, Hex(0xF04E45), kOutline);
  gloss(basic);
  Save(basic, "ball_basic");

  Canvas soccer(kIcon);
  soccer.Styled(ball, Hex(0xF4F4F4), kOutline);
  const vec4 black = Hex(0x2B2D38);
  soccer.Fill(Intersect(Polygon(RegularPolygon(kC, 19.0f, 5, -std::numbers::pi_v<float> / 2)), Circle(kC, r - 3)),
              black);
  for (int i = 0; i < 5; ++i) {
    // The directions halfway between the corners of the middle pentagon: -54 degrees, then every
    // 72. Taking pi/5 (36 degrees) off gives the corners themselves, -90 and on, which is where
    // the seams start.
    const float a =
        -std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> / 5 + 2 * std::numbers::pi_v<float> * i / 5;
    soccer.Fill(Capsule(Polar(kC, 19.0f, a - std::numbers::pi_v<float> / 5),
                        Polar(kC, 40.0f, a - std::numbers::pi_v<float> / 5), 2.0f),
                black);
    // Centred 52 pixels out with a radius of 15, each patch runs past the ball's edge at 54, so
    // the circle has to cut it. Rotation `a` points one corner outwards and so turns a flat side
    // to the middle.
    soccer.Fill(Intersect(Polygon(RegularPolygon(Polar(kC, 52.0f, a), 15.0f, 5, a)), Circle(kC, r - 2.5f)), black);
  }
  gloss(soccer);
  Save(soccer, "ball_soccer");

  Canvas tennis(kIcon);
  tennis.Styled(ball, Hex(0xC8E03A), kOutline);
  // Both circles are centred outside the ball, so only their near sides cross it: the left one at
  // x = 2 + 44 = 46, the right one at x = 126 - 44 = 82.
  const Shape seam = Union(Ring(Circle(kC + vec2(-62, 0), 44.0f), 5.0f), Ring(Circle(kC + vec2(62, 0), 44.0f), 5.0f));
  tennis.Fill(Intersect(seam, Circle(kC, r - 3)), vec4(1, 1, 1, 0.95f));
  gloss(tennis);
  Save(tennis, "ball_tennis");

  Canvas basket(kIcon);
  basket.Styled(ball, Hex(0xEE7D2B), kOutline);
  const vec4 line = Hex(0x5B2A0E);
  const Shape lines =
      Union(Union(Capsule({kC.x, 10}, {kC.x, 118}, 2.2f), Capsule({10, kC.y}, {118, kC.y}, 2.2f)),
            Union(Ring(Circle(kC + vec2(-70, 0), 52.0f), 4.4f), Ring(Circle(kC + vec2(70, 0), 52.0f), 4.4f)));
  basket.Fill(Intersect(lines, Circle(kC, r - 3)), line);
  gloss(basket);
  Save(basket, "ball_basketball");

  Canvas bowling(kIcon);
  bowling.Styled(ball, Hex(0x3E4FB8), kOutline);
  for (vec2 hole : {vec2(52, 44), vec2(70, 40), vec2(62, 58)}) bowling.Fill(Circle(hole, 6.0f), Hex(0x151A3D));
  gloss(bowling);
  Save(bowling, "ball_bowling");

  Canvas beach(kIcon);
  beach.Styled(ball, kWhite, kOutline);
  const unsigned stripes[] = {0xF2453D, 0xF7C236, 0x2F9BE8};
  for (int i = 0; i < 3; ++i) {
    const float a = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 3.0f;
    // Each wedge is 1 radian wide, about 57 degrees, and they start 120 degrees apart, so white
    // gaps of nearly the same width remain. The far side is about 79 pixels out (90 * cos 0.5),
    // beyond the clip at 51, so the stripe ends follow the ball's curve.
    const Shape wedge = Polygon({kC, Polar(kC, 90, a - 0.5f), Polar(kC, 90, a + 0.5f)});
    beach.Fill(Intersect(wedge, Circle(kC, r - 3)), Hex(stripes[i]));
  }
  // Covers the point where the three wedges meet.
  beach.Fill(Circle(kC, 9.0f), Hex(0xF4F4F4));
  gloss(beach);
  Save(beach, "ball_beach");

  Canvas golf(kIcon);
  golf.Styled(ball, Hex(0xF7F7F2), kOutline);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      // Odd rows move by half the 17-pixel step, which staggers the dimples.
      const vec2 p(22.0f + static_cast<float>(x) * 17.0f + (y % 2) * 8.5f, 22.0f + static_cast<float>(y) * 17.0f);
      // Tests the dimple's centre: one kept at just under 44 pixels out reaches 47 with its radius
      // of 3, so no dimple touches the edge at 54.
      if (glm::length(p - kC) < r - 10) golf.Fill(Circle(p, 3.0f), Hex(0xC9CBC4));
    }
  }
  gloss(golf);
  Save(golf, "ball_golf");

  Canvas bomb(kIcon);
  // Smaller and lower than the other balls to leave room for the neck and fuse. The ball's top is
  // at y = 22 and the neck spans 12 to 28, so the two overlap and no gap shows.
  bomb.Styled(Circle(kC + vec2(0, 6), r - 6), Hex(0x2B2D38), kOutline);
  bomb.Fill(RoundedBox(kC + vec2(0, -44), vec2(10, 8), 3.0f), Hex(0x6B7080));
  bomb.Fill(Capsule(kC + vec2(0, -52), kC + vec2(10, -60), 2.5f), Hex(0xC9A66B));
  bomb.Fill(Polygon(Star(kC + vec2(12, -60), 10.0f, 4.0f, 6, 0.0f)), Hex(0xFFC53D));
  bomb.Fill(Capsule({46, 48}, {56, 41}, 6.0f), vec4(1, 1, 1, 0.35f), 2.0f);
  Save(bomb, "ball_bomb");

  Canvas cluster(kIcon);
  cluster.Styled(ball, Hex(0x9B51E0), kOutline);
  for (int i = 0; i < 6; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 6.0f;
    // Neighbouring dots are 28 pixels apart, like their distance from the middle, so the spacing
    // looks even.
    cluster.Fill(Circle(Polar(kC, 28.0f, a), 9.0f), Hex(0xD7B6F5));
  }
  cluster.Fill(Circle(kC, 10.0f), Hex(0xD7B6F5));
  gloss(cluster);
  Save(cluster, "ball_cluster");
}

// Body-diagram parts: white so that the level tints them from unhurt to hurt.
void BodyParts() {
  struct Part {
    const char* name;
    Shape shape;
  };
  // The upper arm, for example, runs from 30 - 22 = 8 to 98 + 22 = 120, which leaves 8 pixels at
  // both ends for the outline. A longer or thicker limb has to keep such a margin.
  const Part parts[] = {
      {"body_head", Circle(kC, 44.0f)},
      {"body_top", RoundedBox(kC, {44, 54}, 20)},
      {"body_down", RoundedBox(kC, {46, 36}, 18)},
      // Limbs keep their rounded ends and outline a few pixels inside the picture's edge.
      {"body_arm_top", Capsule({64, 30}, {64, 98}, 22)},
      {"body_arm", Union(Capsule({64, 26}, {64, 88}, 19), Circle({64, 98}, 22))},
      {"body_leg_top", Capsule({64, 34}, {64, 94}, 26)},
      {"body_leg", Union(Capsule({60, 28}, {60, 92}, 21), RoundedBox({72, 104}, {30, 14}, 12))},
  };
  for (const auto& part : parts) {
    Canvas c(kIcon);
    c.Styled(part.shape, kWhite, kOutline);
    Save(c, part.name);
  }
}

void Locks() {
  const vec4 gold = Hex(0xF2B33D);
  Canvas clean(kIcon);
  // The shackle is an outer capsule less an inner one, a band 31 - 20 = 11 pixels thick. The box
  // then removes everything from y = 60 down. The lock's body starts at y = 52 and is drawn next,
  // so it hides the cut ends.
  clean.Styled(Subtract(Subtract(Capsule({64, 40}, {64, 62}, 31), Capsule({64, 40}, {64, 62}, 20)),
                        RoundedBox({64, 80}, {40, 20}, 0)),
               Hex(0xA7ADBA), kOutline);
  clean.Styled(RoundedBox({64, 84}, {42, 32}, 10), gold, kOutline);
  clean.Fill(Union(Circle({64, 78}, 8), Capsule({64, 80}, {64, 96}, 4)), Hex(0x7A5410));
  Save(clean, "lock");

  Canvas open(kIcon);
  // Again an 11-pixel band, but cut at y = 48 while the body starts at 54, so the ends stay in
  // view above it. The right leg, from x = 104, is also beyond the body's edge at 96.
  open.Styled(Subtract(Subtract(Capsule({88, 30}, {88, 50}, 27), Capsule({88, 30}, {88, 50}, 16)),
                       RoundedBox({88, 70}, {40, 22}, 0)),
              Hex(0xA7ADBA), kOutline);
  open.Styled(RoundedBox({56, 84}, {40, 30}, 10), gold, kOutline);
  open.Fill(Union(Circle({56, 78}, 8), Capsule({56, 80}, {56, 96}, 4)), Hex(0x7A5410));
  Save(open, "lock_open");
}

// `c` is the middle and `s` the scale: the stroke's centre line is 0.84 * s wide. The two capsules
// share the corner point and radius, so they join in a round bend without a notch.
Shape CheckMark(vec2 c, float s) {
  return Union(Capsule(c + vec2(-0.42f, 0.02f) * s, c + vec2(-0.12f, 0.3f) * s, 0.1f * s),
               Capsule(c + vec2(-0.12f, 0.3f) * s, c + vec2(0.42f, -0.3f) * s, 0.1f * s));
}

void Marks() {
  Canvas check(kIcon);
  check.Styled(Circle(kC, 54), Hex(0x3CC46B), kOutline);
  check.Fill(CheckMark(kC + vec2(0, 2), 76), kWhite);
  Save(check, "selection");

  Canvas frame(kIcon);
  // Only a band is filled, so the middle stays transparent and what is framed shows through.
  frame.Fill(Ring(RoundedBox(kC, {58, 58}, 22), 8), Hex(0x3CC46B));
  Save(frame, "selection_frame");
  // The box starts 6 pixels in and its corners have a radius of 22, so the curve ends at 28,
  // within the border of 32. A border smaller than that would let the stretched part bend the
  // corners.
  SaveBorder("selection_frame", 32);

  Canvas checkbox(kIcon);
  checkbox.Styled(RoundedBox(kC, {50, 50}, 16), kWhite, kOutline);
  Save(checkbox, "checkbox");
  Canvas tick(kIcon);
  tick.Fill(CheckMark(kC + vec2(0, 2), 84), Hex(0x2E9E57));
  Save(tick, "checkmark");

  Canvas star(kIcon);
  // An upright five-pointed star reaches 58 above its centre but only about 47 below (58 * cos 36
  // degrees). Moving it down by 4 evens the margins: y runs from 10 to about 115.
  star.Styled(Polygon(Star(kC + vec2(0, 4), 58, 25, 5, -std::numbers::pi_v<float> / 2)), Hex(0xF7C236), kOutline);
  Save(star, "star");
}

// The menu's three tabs: a flag for the levels, a shirt for the figure's skins, a ball.
void Tabs() {
  Canvas levels(kIcon);
  levels.Styled(Capsule({38, 20}, {38, 110}, 6), Hex(0xC9CED8), kOutline);
  levels.Styled(Polygon({{44, 20}, {108, 40}, {44, 62}}), Hex(0xE8453C), kOutline);
  Save(levels, "tab_levels");

  Canvas skins(kIcon);
  skins.Styled(
      Polygon({{44, 20}, {84, 20}, {114, 44}, {98, 64}, {88, 56}, {88, 108}, {40, 108}, {40, 56}, {30, 64}, {14, 44}}),
      Hex(0x3C8CE0), kOutline);
  // The box takes away the circle above y = 16, leaving the lower part as a collar.
  skins.Fill(Subtract(Circle({64, 18}, 14), RoundedBox({64, 8}, {20, 8}, 0)), Hex(0x1F5FA8));
  Save(skins, "tab_skins");

  Canvas balls(kIcon);
  balls.Styled(Circle(kC, 48), Hex(0xF28C28), kOutline);
  balls.Fill(Intersect(Circle(kC, 48), Union(Ring(Circle({10, 64}, 44), 5), Ring(Circle({118, 64}, 44), 5))),
             Hex(0x7A3A0E));
  balls.Fill(Intersect(Circle(kC, 48), RoundedBox(kC, {48, 2.5f}, 0)), Hex(0x7A3A0E));
  Save(balls, "tab_balls");
}

void Gear() {
  Shape teeth = Circle(kC, 40);
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4.0f;
    // Teeth start at 30, inside the disc of radius 40, so they grow out of it without a seam, and
    // end at 48 + 9 = 57. The hole is cut after the loop from the finished union.
    teeth = Union(teeth, Capsule(Polar(kC, 30, a), Polar(kC, 48, a), 9));
  }
  Canvas c(kIcon);
  c.Styled(Subtract(teeth, Circle(kC, 16)), Hex(0xB4BAC6), kOutline);
  Save(c, "settings");
}

void Hourglass() {
  Canvas c(kIcon);
  const vec4 glass = Hex(0xD8EEF8, 0.9f), sand = Hex(0xF2B33D), wood = Hex(0x9A6337);
  // The polygon supplies the narrow waist, 8 pixels wide at y = 64, and the circles round the two
  // bulbs.
  const Shape bulbs = Union(Polygon({{34, 24}, {94, 24}, {68, 64}, {94, 104}, {34, 104}, {60, 64}}),
                            Union(Circle({64, 40}, 27), Circle({64, 88}, 27)));
  c.Styled(Intersect(bulbs, RoundedBox(kC, {34, 44}, 6)), glass, 4.0f);
  // The sand is held in circles of radius 23, 4 less than the bulbs, so a rim of glass shows round
  // it.
  c.Fill(Intersect(Polygon({{42, 104}, {86, 104}, {64, 76}}), Circle({64, 88}, 23)), sand);
  c.Fill(Intersect(Polygon({{50, 36}, {78, 36}, {64, 56}}), Circle({64, 40}, 23)), sand);
  // The stream runs from the tip of the upper sand at 56 into the lower heap, whose peak is at 76.
  c.Fill(Capsule({64, 56}, {64, 80}, 1.8f), sand);
  // The caps go on last to hide the glass's flat ends: the top one spans y = 9 to 25 over an end
  // at 20, the bottom one 103 to 119 over an end at 108.
  c.Styled(RoundedBox({64, 17}, {44, 8}, 4), wood, 4.0f);
  c.Styled(RoundedBox({64, 111}, {44, 8}, 4), wood, 4.0f);
  Save(c, "hourglass");
}

void Symbols() {
  Canvas play(kIcon);
  play.Styled(Polygon({{42, 24}, {104, 64}, {42, 104}}), kWhite, kOutline);
  Save(play, "play");

  Canvas restart(kIcon);
  // The triangle from the centre cuts a gap in the ring, between about 21 and 45 degrees above the
  // horizontal on the right. Its far side is at x = 128, well outside the ring, so the cut goes
  // right through.
  const Shape arc = Subtract(Ring(Circle(kC, 36), 16), Polygon({{64, 64}, {128, 0}, {128, 40}}));
  restart.Styled(Union(arc, Polygon({{82, 10}, {112, 40}, {78, 50}})), kWhite, kOutline);
  Save(restart, "restart");

  Canvas home(kIcon);
  // The door is a hole, so the background shows in it. It reaches y = 116, past the wall's foot at
  // 114, which leaves it open at the bottom.
  home.Styled(Union(Polygon({{64, 14}, {116, 62}, {12, 62}}),
                    Subtract(RoundedBox({64, 82}, {36, 32}, 6), RoundedBox({64, 98}, {11, 18}, 4))),
              kWhite, kOutline);
  Save(home, "home");

  Canvas close(kIcon);
  close.Styled(Union(Capsule({30, 30}, {98, 98}, 12), Capsule({98, 30}, {30, 98}, 12)), kWhite, kOutline);
  Save(close, "close");

  Canvas pause(kIcon);
  pause.Styled(Union(RoundedBox({44, 64}, {14, 42}, 6), RoundedBox({84, 64}, {14, 42}, 6)), kWhite, kOutline);
  Save(pause, "pause");

  Canvas video(kIcon);
  video.Styled(Union(RoundedBox({54, 64}, {40, 30}, 10), Polygon({{88, 64}, {120, 40}, {120, 88}})), Hex(0x7C5CE0),
               kOutline);
  video.Fill(Polygon({{44, 48}, {70, 64}, {44, 80}}), kWhite);
  Save(video, "video");

  Canvas trophy(kIcon);
  const vec4 gold = Hex(0xF7C236);
  // The cup is a circle whose top is cut flat at y = 12 by the box, leaving a straight rim and a
  // round bottom at y = 70.
  trophy.Styled(Union(Union(Ring(Circle({34, 44}, 16), 8), Ring(Circle({94, 44}, 16), 8)),
                      Union(Intersect(Circle({64, 30}, 40), RoundedBox({64, 46}, {34, 34}, 0)),
                            RoundedBox({64, 108}, {30, 8}, 4))),
                gold, kOutline);
  trophy.Styled(RoundedBox({64, 88}, {8, 16}, 2), gold, 4.0f);
  Save(trophy, "trophy");

  Canvas sound(kIcon);
  sound.Styled(Union(RoundedBox({30, 64}, {14, 18}, 4), Polygon({{30, 64}, {70, 24}, {70, 104}})), kWhite, kOutline);
  // The sound waves are whole rings round (66, 64); the box keeps only what lies right of x = 80,
  // clear of the speaker's cone, which ends at 70.
  sound.Fill(Intersect(Union(Ring(Circle({66, 64}, 26), 8), Ring(Circle({66, 64}, 46), 8)),
                       RoundedBox({110, 64}, {30, 60}, 0)),
             kWhite);
  Save(sound, "sound");

  Canvas music(kIcon);
  music.Styled(Union(Union(Circle({40, 96}, 16), Circle({92, 84}, 16)),
                     Union(Union(Capsule({54, 96}, {54, 30}, 5), Capsule({106, 84}, {106, 18}, 5)),
                           Polygon({{50, 26}, {110, 12}, {110, 30}, {50, 44}}))),
               kWhite, kOutline);
  Save(music, "music");

  Canvas arrow(kIcon);
  arrow.Styled(Union(Capsule({84, 22}, {42, 64}, 12), Capsule({42, 64}, {84, 106}, 12)), kWhite, kOutline);
  Save(arrow, "arrow_left");
  Canvas right(kIcon);
  // The exact mirror of arrow_left about x = 64 (84 becomes 44, 42 becomes 86); a change to one
  // needs the same change in the other.
  right.Styled(Union(Capsule({44, 22}, {86, 64}, 12), Capsule({86, 64}, {44, 106}, 12)), kWhite, kOutline);
  Save(right, "arrow_right");
  Canvas down(kIcon);
  down.Fill(Union(Capsule({30, 46}, {64, 82}, 10), Capsule({64, 82}, {98, 46}, 10)), kWhite);
  Save(down, "dropdown_arrow");
}

void Flags() {
  const Shape frame = RoundedBox(kC, {58, 40}, 10);
  Canvas ru(kIcon);
  // White is the body itself, so only the other two stripes are filled below. The outline of 0
  // leaves the edge to the thin ring drawn last.
  ru.Styled(frame, kWhite, 0.0f);
  ru.Fill(Intersect(frame, RoundedBox({64, 64}, {64, 13.33f}, 0)), Hex(0x1C57C4));
  // This stripe starts at y = 77 and the blue one ends at 77.33; the small overlap keeps a white
  // hairline from showing between them.
  ru.Fill(Intersect(frame, RoundedBox({64, 91}, {64, 14}, 0)), Hex(0xD93030));
  ru.Fill(Ring(frame, 3), Hex(0x2B2D38, 0.6f));
  Save(ru, "flag_ru");

  Canvas en(kIcon);
  en.Styled(frame, Hex(0x1E3A8A), 0.0f);
  // The order of the next fills matters: each red goes over its own wider white, and the upright
  // cross over the diagonals. Both reds leave 5 pixels of white on each side (8 - 3 and 13 - 8).
  const Shape diagonals = Union(Capsule({6, 24}, {122, 104}, 8), Capsule({122, 24}, {6, 104}, 8));
  en.Fill(Intersect(frame, diagonals), kWhite);
  en.Fill(Intersect(frame, Union(Capsule({6, 24}, {122, 104}, 3), Capsule({122, 24}, {6, 104}, 3))), Hex(0xD22F3C));
  en.Fill(Intersect(frame, Union(RoundedBox(kC, {64, 13}, 0), RoundedBox(kC, {13, 64}, 0))), kWhite);
  en.Fill(Intersect(frame, Union(RoundedBox(kC, {64, 8}, 0), RoundedBox(kC, {8, 64}, 0))), Hex(0xD22F3C));
  en.Fill(Ring(frame, 3), Hex(0x2B2D38, 0.6f));
  Save(en, "flag_en");
}

// Widgets: greyscale so that buttons and panels take the colour of their image tint.
void Widgets() {
  Canvas button(96);
  const Shape body = RoundedBox({48, 46}, {44, 40}, 22);
  button.Fill(Offset(body, {0, 4}), Hex(0x000000, 0.25f), 3.0f);
  button.Fill(body, Vertical(kWhite, Hex(0xDDE0E6), 10, 86));
  // Darkens the lowest 12 pixels, y = 74 to 86, for a raised look; the clip to the body keeps the
  // rounded corners.
  button.Fill(Intersect(body, RoundedBox({48, 80}, {44, 6}, 0)), Hex(0xC4C8D0));
  Save(button, "button");
  // The bottom corners set this number: the body ends 10 pixels above the picture's edge, and the
  // radius of 22 brings the curve to exactly 32.
  SaveBorder("button", 32);

  Canvas panel(96);
  const Shape sheet = RoundedBox({48, 47}, {44, 43}, 26);
  panel.Fill(Offset(sheet, {0, 3}), Hex(0x000000, 0.22f), 4.0f);
  panel.Fill(sheet, kWhite);
  // A 3-pixel line lying wholly inside the sheet's edge. The result is negative only for d between
  // -3 and 0: d = -1 gives max(-1, -2) = -1, inside, while d = -5 gives max(-5, 2) = 2, outside.
  panel.Fill(
      [&](vec2 p) {
        const float d = sheet(p);
        return std::max(d, -(d + 3.0f));
      },
      Hex(0xBFC4CE));
  Save(panel, "panel");
  // The bottom corners need 6 + 26 = 32 pixels, so 36 covers them and the edge line.
  SaveBorder("panel", 36);

  // A pill: sliced with its 31-pixel borders it stays round-ended at any length and thickness.
  Canvas bar(64);
  // The radius equals the half size, so this is a circle; the borders of 31 leave a 2-pixel middle
  // to stretch.
  bar.Fill(RoundedBox({32, 32}, {31, 31}, 31), kWhite);
  Save(bar, "bar");
  SaveBorder("bar", 31);

  Canvas round(kIcon);
  round.Styled(Circle(kC, 56), kWhite, kOutline);
  Save(round, "circle");

  Canvas disc(kIcon);
  disc.Fill(Circle(kC, 62), kWhite);
  Save(disc, "disc");

  Canvas handle(64);
  handle.Styled(Circle({32, 32}, 24), kWhite, 4.0f);
  Save(handle, "slider_handle");

  Canvas white(8);
  // The box reaches 4 pixels past the canvas on every side, so its smoothed edge falls outside and
  // the whole picture is solid white.
  white.Fill(RoundedBox({4, 4}, {8, 8}, 0), kWhite);
  Save(white, "white");
}

}  // namespace

// Skin pictures: the figure standing, dressed in the skin's colours and pattern.
void Skins() {
  const Shape figure = Union(Union(Circle({64, 24}, 14), RoundedBox({64, 62}, {17, 24}, 8)),
                             Union(Union(Capsule({44, 46}, {30, 78}, 7), Capsule({84, 46}, {98, 78}, 7)),
                                   Union(Capsule({55, 86}, {50, 116}, 8), Capsule({73, 86}, {78, 116}, 8))));
  // Measures to the nearest multiple of `period`, so the stripes repeat without end. With period
  // 14 and width 6, v = 30 is 2 from 28, giving 2 - 3 = -1, inside; v = 35 gives 7 - 3 = 4,
  // outside. A slant makes stripes narrower than `width`: slant 1 with width 7 is about 5 pixels
  // across.
  auto stripes = [](float period, float width, float slant) -> Shape {
    // Captures by copy, because the parameters are gone by the time the returned shape is sampled.
    return [=](vec2 p) {
      const float v = p.y + slant * p.x;
      return std::abs(v - period * std::round(v / period)) - width * 0.5f;
    };
  };
  auto dots = [](float period, float radius) -> Shape {
    // The same idea in two directions: with period 14 the nearest dot to (30, 30) is at (28, 28),
    // about 2.8 away, which is inside a radius of 3.5.
    return [=](vec2 p) { return glm::length(p - period * glm::round(p / period)) - radius; };
  };
  struct Look {
    const char* name;
    unsigned base;
    unsigned pattern;
    Shape marks;
  };
  const Shape none = [](vec2) { return 1e6f; };
  // Marks are placed on the figure's own 128-pixel grid: the circle of skin_1 is exactly the head,
  // and the extra line of skin_7 runs down the middle at x = 64.
  const Look looks[] = {
      {"skin_1", 0xF59A38, 0xFFC46B, Circle({64, 24}, 14)},
      {"skin_2", 0x24407A, 0xF4F1EA, stripes(14, 6, 0)},
      {"skin_3", 0x4CC9A6, 0xFFFFFF, dots(14, 3.5f)},
      {"skin_4", 0x6B8E4E, 0x3E5A30,
       Union(Union(Circle({58, 60}, 9), Circle({74, 80}, 7)), Union(Circle({40, 64}, 6), Circle({76, 108}, 6)))},
      {"skin_5", 0xD9A53A, 0xFFE08A, stripes(30, 8, 0)},
      {"skin_6", 0xF25C8A, 0xFFF0F5, stripes(16, 7, 1)},
      {"skin_7", 0x14204A, 0x3CE0FF, Union(stripes(20, 2.5f, 0), [](vec2 p) { return std::abs(p.x - 64) - 1.2f; })},
      {"skin_8", 0x9AA5B2, 0xF2F6FA, stripes(26, 9, -0.6f)},
  };
  for (const Look& look : looks) {
    Canvas c(kIcon);
    c.Styled(figure, Hex(look.base), kOutline);
    // Stripes and dots cover the whole plane, so they must be cut to the figure. The alpha of 0.9
    // lets a little of the base colour through.
    c.Fill(Intersect(Offset(figure, {0, 0}), look.marks ? look.marks : none), Hex(look.pattern, 0.9f));
    Save(c, look.name);
  }
}

// Achievement medals: a ribbon and a disc in the group's colour with the feat drawn on it in white.
void Achievements() {
  const float pi = std::numbers::pi_v<float>;
  const vec2 d = kC + vec2(0, 8);  // the disc's centre, below the ribbon
  // Works from back to front: the ribbon's ends at y = 40 go under the disc, whose top is at 26,
  // and the emblem is painted last. Emblems place themselves relative to `d`, so they move with
  // the disc.
  auto medal = [&](const std::string& name, unsigned colour, const auto& emblem) {
    Canvas c(kIcon);
    c.Fill(Polygon({{40, 6}, {58, 6}, {70, 40}, {52, 40}}), Hex(0xD64545));
    c.Fill(Polygon({{70, 6}, {88, 6}, {76, 40}, {58, 40}}), Hex(0x2F80ED));
    c.Styled(Circle(d, 46), Hex(colour), kOutline);
    c.Fill(Ring(Circle(d, 38), 3), vec4(1, 1, 1, 0.45f));
    emblem(c);
    Save(c, "achievement_" + name);
  };
  const unsigned progress = 0xE3A92B, stunts = 0xD9534F;
  const Shape star = Polygon(Star(d, 26, 11, 5, -pi / 2));
  medal("new_year", progress, [&](Canvas& c) {
    for (int i = 0; i < 3; ++i) {
      const float a = static_cast<float>(i) * pi / 3.0f;
      // Each capsule is a whole diameter, so three of them at 60-degree steps make six arms.
      c.Fill(Capsule(Polar(d, 26, a), Polar(d, 26, a + pi), 3.5f), kWhite);
    }
    c.Fill(Circle(d, 7), kWhite);
  });
  medal("half_million", progress, [&](Canvas& c) { c.Fill(star, kWhite); });
  medal("rainmaker", progress, [&](Canvas& c) {
    for (vec2 at : {d + vec2(-16, -6), d + vec2(0, 8), d + vec2(16, -6)}) {
      c.Fill(Union(Circle(at, 8), Polygon({at + vec2(-7, -3), at + vec2(0, -18), at + vec2(7, -3)})), kWhite);
    }
  });
  medal("triple", progress, [&](Canvas& c) {
    for (vec2 at : {d + vec2(-20, 6), d + vec2(0, -10), d + vec2(20, 6)})
      c.Fill(Polygon(Star(at, 13, 5.5f, 5, -pi / 2)), kWhite);
  });
  // Shared by two medals; hits_1000 calls it first so that its star lies over the rings.
  auto target = [&](Canvas& c) {
    c.Fill(Ring(Circle(d, 26), 5), kWhite);
    c.Fill(Ring(Circle(d, 14), 5), kWhite);
    c.Fill(Circle(d, 5), kWhite);
  };
  medal("hits_100", progress, target);
  medal("hits_1000", progress, [&](Canvas& c) {
    target(c);
    c.Fill(Polygon(Star(d + vec2(24, -24), 14, 6, 5, -pi / 2)), Hex(0xFFF2B3));
  });
  // `at` is a point between pole and cloth, not the pole's foot: the pole stands 10 pixels left of
  // it and the tip lies 16 to the right.
  auto flag = [&](Canvas& c, vec2 at) {
    c.Fill(Capsule(at + vec2(-10, 20), at + vec2(-10, -22), 3), kWhite);
    c.Fill(Polygon({at + vec2(-8, -22), at + vec2(16, -14), at + vec2(-8, -4)}), kWhite);
  };
  medal("levels_3", progress, [&](Canvas& c) { flag(c, d + vec2(2, 0)); });
  medal("levels_8", progress, [&](Canvas& c) {
    flag(c, d + vec2(-8, 2));
    flag(c, d + vec2(14, -2));
  });
  medal("headshot", stunts, [&](Canvas& c) {
    c.Fill(Ring(Circle(d, 22), 4), kWhite);
    c.Fill(Capsule(d + vec2(0, -32), d + vec2(0, -12), 3), kWhite);
    c.Fill(Capsule(d + vec2(0, 12), d + vec2(0, 32), 3), kWhite);
    c.Fill(Capsule(d + vec2(-32, 0), d + vec2(-12, 0), 3), kWhite);
    c.Fill(Capsule(d + vec2(12, 0), d + vec2(32, 0), 3), kWhite);
    c.Fill(Circle(d, 5), kWhite);
  });
  medal("knockdown", stunts, [&](Canvas& c) {  // a figure falling backwards
    c.Fill(Circle(d + vec2(-18, -14), 8), kWhite);
    c.Fill(Capsule(d + vec2(-8, -8), d + vec2(14, 8), 6), kWhite);
    c.Fill(Capsule(d + vec2(14, 8), d + vec2(26, -6), 4), kWhite);
    c.Fill(Capsule(d + vec2(14, 8), d + vec2(30, 14), 4), kWhite);
    c.Fill(Capsule(d + vec2(-22, 26), d + vec2(22, 26), 2.5f), vec4(1, 1, 1, 0.8f));
  });
  medal("bounce", stunts, [&](Canvas& c) {
    c.Fill(RoundedBox(d + vec2(0, 20), {26, 4}, 3), kWhite);
    c.Fill(Polygon({d + vec2(0, -28), d + vec2(16, -8), d + vec2(-16, -8)}), kWhite);
    c.Fill(Capsule(d + vec2(0, -8), d + vec2(0, 10), 5), kWhite);
  });
  medal("blast", stunts, [&](Canvas& c) {
    c.Fill(Polygon(Star(d, 30, 14, 9, 0.2f)), Hex(0xFFE08A));
    // Points of a nine-pointed star are about 0.7 radians apart, so turning this one by 0.3 more
    // than the outer star puts its points nearly between the others.
    c.Fill(Polygon(Star(d, 17, 8, 9, 0.5f)), kWhite);
  });
  medal("black_hole", stunts, [&](Canvas& c) {
    c.Fill(Ring(Circle(d, 26), 4), vec4(1, 1, 1, 0.7f));
    c.Fill(Circle(d, 16), Hex(0x17121F));
    // Drawn after the dark disc, which would otherwise cover the inner part of this rim.
    c.Fill(Ring(Circle(d, 16), 3), kWhite);
  });
}

// The game's own icon, for desktops and package managers: a figure tumbling over a ball on a sky
// tile. Drawn on the 128-pixel grid of the other icons and scaled, so every size is drawn, not
// resampled, and stays sharp at 16 pixels.
Shape Scaled(const Shape& shape, float k) {
  // Dividing takes a canvas point back to the 128 grid, and multiplying turns the distance into
  // canvas pixels again. At k = 0.125 the point (8, 8) samples (64, 64), and a distance of -40
  // becomes -5. Without the second step the one-pixel smoothing would be 4 pixels wide at size
  // 512. `k` must be above zero.
  return [shape, k](vec2 p) { return shape(p / k) * k; };
}

void AppIcon() {
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const float k = static_cast<float>(size) / kIcon;
    Canvas c(size);
    const Shape tile = Scaled(RoundedBox(kC, {60, 60}, 26), k);
    // A paint gets canvas coordinates and does not pass through Scaled, so its limits are
    // multiplied by hand: at 512 (k = 4) the gradient runs from 16 to 496, the tile's top and
    // bottom.
    c.Fill(tile, Vertical(Hex(0x6EC6FF), Hex(0x2F7FD8), 4 * k, 124 * k));
    // The ground strip is intersected with the tile before scaling, so it keeps the tile's rounded
    // bottom corners.
    c.Fill(Scaled(Intersect(RoundedBox(kC, {60, 60}, 26), RoundedBox({64, 118}, {60, 22}, 0)), k), Hex(0x5DBB63));
    // The outline shrinks with the picture, 4 pixels at size 128 and 2 at 64, but at 16 it would
    // be half a pixel, so it is held at 1.
    c.Styled(Scaled(Circle({84, 92}, 17), k), Hex(0xF28C28), std::max(1.0f, kOutline * k * 0.8f));
    // The figure, head first towards the ground: body tilted, arms and legs flung out.
    const Shape body = Union(Union(Capsule({44, 70}, {66, 44}, 12), Circle({36, 82}, 12)),
                             Union(Union(Capsule({50, 64}, {24, 52}, 6), Capsule({58, 58}, {74, 76}, 6)),
                                   Union(Capsule({64, 46}, {70, 20}, 7), Capsule({66, 44}, {90, 34}, 7))));
    // Drawn after the ball, so the outstretched arm passes in front of it.
    c.Styled(Scaled(body, k), Hex(0xFFE0B8), std::max(1.0f, kOutline * k * 0.8f));
    Save(c, "app_" + std::to_string(size));
  }
}

// Exits with 2 for wrong usage, 1 if the folder or any picture could not be written, and 0
// otherwise, so a calling build step can tell.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_generator OUTPUT_DIR\n");
    return 2;
  }
  gOut = argv[1];
  std::error_code ec;
  // Creates missing parent folders as well; a folder that already exists is not an error, so the
  // tool can be run again over its own output.
  std::filesystem::create_directories(gOut, ec);
  if (ec) {
    std::fprintf(stderr, "icon_generator: cannot create %s\n", argv[1]);
    return 1;
  }
  Hearts();
  Balls();
  BodyParts();
  Locks();
  Marks();
  Tabs();
  Gear();
  Hourglass();
  Symbols();
  Flags();
  Widgets();
  Achievements();
  Skins();
  AppIcon();
  return gFailures == 0 ? 0 : 1;
}
