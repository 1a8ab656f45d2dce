// Shared pieces of the card and face renderers.
#pragma once

#include <cstdint>
#include <string>

#include "canvas.h"

namespace scenes::detail {

enum class CardType { Cccd, Cmnd, Chip, Passport };
enum class Side { Front, Back };
enum class Fault { None, Glare, Finger, CutEdge, NoCard };

struct CardShot {
  CardType type = CardType::Cccd;
  Side side = Side::Front;
  Fault fault = Fault::None;
};

// The card model's class list as shots, and back.
CardShot cardShotOfClass(int cls);
int cardClassOfShot(const CardShot& shot);

// How a card lies in the guide: all lengths in guide widths, centre relative to the
// guide centre.
struct CardPose {
  float dx = 0, dy = 0, width = 0.86f, angle = 0;
  int background = 0;
  std::uint32_t backgroundSeed = 1;
  float hue = 0;
  Color light{1, 1, 1};
  float lightOffset = 0;
  float noise = 2;
  // Fault details: glare centre and radii or finger entry and tip, in card units (0..1).
  float fx = 0.5f, fy = 0.5f, fr = 0.1f, fr2 = 0.1f, fangle = 0;
  int clutter = 0;
  const Canvas* backgroundPhoto = nullptr;  // drawn instead of the desk when set
  bool occluder = false;                    // a patch or a thumb over the card
  std::uint32_t occluderSeed = 1;
};

CardPose randomCardPose(const CardShot& shot, Rng& rng);
void drawCardScene(Canvas& canvas, const Rect& guide, const CardShot& shot, const CardPose& pose);

// Faces. cls: 0 clear face, 1 hand, 2 mask, 3 sunglasses, 4 other cover.
struct FacePose {
  float dx = 0, dy = 0;  // face centre offset in guide widths
  float size = 0.56f;    // face width in guide widths
  float turn = 0;        // -1..1, sign: nose towards the image's left (negative) or right
  float angle = 0;       // roll, radians
  bool mirror = false;
  Color light{1, 1, 1};
  float lightOffset = 0;
  float noise = 2;
  std::uint32_t coverSeed = 1;
  bool mildCover = false;  // a cover that leaves enough of the face for the detector
  bool patch = false;      // an opaque patch over an eye, the nose or the mouth
};

FacePose randomFacePose(int cls, Rng& rng);
// Draws the photo backdrop with the face placed in the guide, and the cover of `cls`.
void drawFaceScene(Canvas& canvas, const Rect& guide, int cls, const FacePose& pose);
void drawTwoFaces(Canvas& canvas, const FacePose& pose);
void drawNoFace(Canvas& canvas, std::uint32_t seed);

// A photo file as a canvas, read once per path (thread-safe).
const Canvas& photoCanvas(const std::string& path);
// The photo scaled to cover the canvas, at an offset and scale drawn from `seed`.
void drawPhotoBackground(Canvas& c, const Canvas& photo, std::uint32_t seed);
// The whole-picture effects of a variation, in capture order (tilt and zoom, light, blur,
// noise, grayscale); JPEG is applied to the final image.
void applyVariation(Canvas& c, const Variation& v, Rng& rng);
RgbImage jpegRoundTrip(const RgbImage& image, int quality);

}  // namespace scenes::detail
