// Draws the interface's images into the folder given as the only argument. Each picture is
// drawn at three times its logical size so that it stays sharp on phone screens.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <unordered_map>
#include <vector>

namespace {

// Multiplies the logical sizes in main, so a 24 by 24 icon becomes a 72 by 72 pixel file.
constexpr double kScale = 3;
const QColor kBrand(0x4C, 0xAF, 0x50);  // the default brand green
const QColor kDark(0x2B, 0x34, 0x3D);
const QColor kGrey(0xA7, 0xAD, 0xB2);
const QColor kMedium(0x6D, 0x76, 0x7E);
const QColor kLight(0xE7, 0xE6, 0xE6);

// One image to produce: its file name without ".png", its size and the code that paints it.
struct Picture {
  const char* name;
  double width, height;  // logical pixels
  // Receives the size in real pixels, not the logical one above: w is 72 for a width of 24.
  // Positions and pen widths are therefore written as fractions of w and h, and a fixed number
  // would not follow kScale.
  std::function<void(QPainter&, double w, double h)> draw;
};

// Round caps and joins keep the ends and the elbow of the thick strokes below from looking cut
// off.
QPen roundPen(const QColor& color, double width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void chevron(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& color, double width) {
  p.setPen(roundPen(color, width));
  // drawPath also fills an open path, as if it were closed, so a brush left from earlier drawing
  // would turn the chevron into a triangle.
  p.setBrush(Qt::NoBrush);
  // One path instead of two lines, so that the pen's round join applies at b.
  QPainterPath path(a);
  path.lineTo(b);
  path.lineTo(c);
  p.drawPath(path);
}

void cross(QPainter& p, QRectF r, const QColor& color, double width) {
  p.setPen(roundPen(color, width));
  p.drawLine(r.topLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomLeft());
}

// The stroke starts at the left edge 55% down, turns on the bottom edge at 38% of the width and
// ends in the top right corner. In a box of 100 by 100 that is (0, 55), (38, 100), (100, 0). The
// pen reaches half its width beyond r.
void tick(QPainter& p, QRectF r, const QColor& color, double width) {
  chevron(p, {r.left(), r.top() + r.height() * 0.55}, {r.left() + r.width() * 0.38, r.bottom()},
          {r.right(), r.top()}, color, width);
}

// A simple ID card: photo box, text lines and a chip.
void idCard(QPainter& p, QRectF r, bool front) {
  // The pen is still off on return, and ic_success relies on that when it draws its badge right
  // after the card.
  p.setPen(Qt::NoPen);
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, QColor(0xDE, 0xF1, 0xE0));
  g.setColorAt(1, QColor(0xB9, 0xE0, 0xBD));
  p.setBrush(g);
  p.drawRoundedRect(r, r.height() * 0.08, r.height() * 0.08);
  p.setBrush(QColor(255, 255, 255, 170));
  // Inner measures are mostly in tenths of the card height, so the details scale with the card. A
  // card 300 high has u = 30 and a photo box of 84 by 108.
  const double u = r.height() / 10;
  if (front) {
    QRectF photo(r.left() + u, r.top() + 2.2 * u, 2.8 * u, 3.6 * u);
    p.drawRoundedRect(photo, u * 0.3, u * 0.3);
    p.setBrush(kGrey);
    p.drawEllipse(QRectF(photo.center().x() - 0.6 * u, photo.top() + 0.6 * u, 1.2 * u, 1.2 * u));
    // Angles are in sixteenths of a degree, so this is the upper half of the ellipse, flat side
    // down, as shoulders. The visible half is 1.3 u high and ends 3.4 u below the top of the photo
    // box, inside its 3.6 u.
    p.drawChord(
        QRectF(photo.left() + 0.4 * u, photo.top() + 2.1 * u, photo.width() - 0.8 * u, 2.6 * u), 0,
        180 * 16);
    p.setBrush(QColor(0x2E, 0x7D, 0x32));
    p.drawRoundedRect(QRectF(r.left() + u, r.top() + 0.8 * u, r.width() - 2 * u, 0.7 * u), 0.3 * u,
                      0.3 * u);
    p.setBrush(QColor(255, 255, 255, 200));
    // The lines start at 2.4, 3.6, 4.8 and 6 u and alternate between 50% and 35% of the card
    // width, which makes them look like text of uneven length.
    for (int i = 0; i < 4; ++i)
      p.drawRoundedRect(QRectF(r.left() + 4.6 * u, r.top() + (2.4 + 1.2 * i) * u,
                               r.width() * (i % 2 ? 0.35 : 0.5), 0.55 * u),
                        0.25 * u, 0.25 * u);
  } else {
    p.setBrush(QColor(0xE8, 0xC5, 0x6A));
    p.drawRoundedRect(QRectF(r.left() + u, r.top() + 1.5 * u, 1.8 * u, 1.4 * u), 0.3 * u, 0.3 * u);
    p.setBrush(QColor(255, 255, 255, 200));
    // The last of the three lines starts at 8.2 u and ends at 8.7 u, still inside the card's 10 u.
    for (int i = 0; i < 3; ++i)
      p.drawRoundedRect(
          QRectF(r.left() + u, r.top() + (6 + 1.1 * i) * u, r.width() - 2 * u, 0.5 * u), 0.25 * u,
          0.25 * u);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QRectF(r.right() - 3.6 * u, r.top() + 1.2 * u, 2.6 * u, 2.6 * u));
  }
}

// Head and shoulder curve are measured from the width, and the height of r only sets where the
// body ends. The curve does not reach its control points: in a box of 100 by 100 they lie at 45,
// the top of the shoulders at 58.75 and the bottom of the head at 40, which leaves a gap for the
// neck.
void person(QPainter& p, QRectF r, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  const double w = r.width();
  p.drawEllipse(QRectF(r.left() + w * 0.3, r.top(), w * 0.4, w * 0.4));
  QPainterPath body;
  body.moveTo(r.left(), r.bottom());
  body.cubicTo(r.left(), r.top() + w * 0.45, r.right(), r.top() + w * 0.45, r.right(), r.bottom());
  body.closeSubpath();
  p.drawPath(body);
}

// The list that main works through. Each entry gets a new painter, so pens and brushes do not
// carry over from one picture to the next, and the order of the entries has no effect on the
// result.
std::vector<Picture> pictures() {
  return {
      {"ic_back", 24, 24,
       [](QPainter& p, double w, double h) {
         chevron(p, {w * 0.6, h * 0.22}, {w * 0.33, h * 0.5}, {w * 0.6, h * 0.78}, kDark, w * 0.09);
       }},
      {"ic_arrow_right", 24, 24,
       [](QPainter& p, double w, double h) {
         chevron(p, {w * 0.42, h * 0.3}, {w * 0.62, h * 0.5}, {w * 0.42, h * 0.7},
                 QColor(0xC4, 0xC4, 0xC4), w * 0.07);
       }},
      {"ic_arrow_down", 14, 14,
       [](QPainter& p, double w, double h) {
         chevron(p, {w * 0.2, h * 0.36}, {w * 0.5, h * 0.66}, {w * 0.8, h * 0.36}, kMedium,
                 w * 0.12);
       }},
      {"ic_radio", 18, 18,
       [](QPainter& p, double w, double h) {
         p.setPen(QPen(kGrey, w * 0.075));
         p.setBrush(Qt::white);
         // The pen is centred on the outline, so the circle is inset to keep the stroke inside the
         // image: at 54 pixels the inset is 3.24 and half the pen about 2.
         p.drawEllipse(QRectF(w * 0.06, h * 0.06, w * 0.88, h * 0.88));
       }},
      {"ic_radio_active", 18, 18,
       [](QPainter& p, double w, double h) {
         p.setPen(QPen(kBrand, w * 0.075));
         p.setBrush(Qt::white);
         // Same circle and pen width as ic_radio, so the control does not shift when one image
         // replaces the other.
         p.drawEllipse(QRectF(w * 0.06, h * 0.06, w * 0.88, h * 0.88));
         p.setPen(Qt::NoPen);
         p.setBrush(kBrand);
         p.drawEllipse(QRectF(w * 0.26, h * 0.26, w * 0.48, h * 0.48));
       }},
      {"ic_account", 18, 14,
       [](QPainter& p, double w, double h) {
         p.setPen(QPen(kBrand, h * 0.1));
         p.setBrush(Qt::NoBrush);
         p.drawRoundedRect(QRectF(w * 0.05, h * 0.08, w * 0.9, h * 0.84), h * 0.14, h * 0.14);
         p.setPen(Qt::NoPen);
         p.setBrush(kBrand);
         p.drawRect(QRectF(w * 0.05, h * 0.3, w * 0.9, h * 0.14));
         p.drawRoundedRect(QRectF(w * 0.18, h * 0.6, w * 0.3, h * 0.12), h * 0.06, h * 0.06);
       }},
      {"ic_close", 16, 16,
       [](QPainter& p, double w, double h) {
         cross(p, QRectF(w * 0.25, h * 0.25, w * 0.5, h * 0.5), kMedium, w * 0.09);
       }},
      {"ic_x", 24, 24,
       [](QPainter& p, double w, double h) {
         p.setPen(Qt::NoPen);
         // Black at 90 of 255, about 35%, so the white cross stays readable over light and dark
         // content alike.
         p.setBrush(QColor(0, 0, 0, 90));
         p.drawEllipse(QRectF(0, 0, w, h));
         cross(p, QRectF(w * 0.32, h * 0.32, w * 0.36, h * 0.36), Qt::white, w * 0.08);
       }},
      {"img_bieuphi", 339, 200,
       [](QPainter& p, double w, double h) {
         // The account fee schedule: a header band and three columns of text.
         p.setPen(Qt::NoPen);
         p.setBrush(Qt::white);
         p.drawRoundedRect(QRectF(0, 0, w, h), w * 0.04, w * 0.04);
         p.setBrush(QColor(0xF5, 0xF6, 0xF7));
         p.drawRoundedRect(QRectF(0, 0, w, h * 0.18), w * 0.04, w * 0.04);
         struct Row {
           const char* service;
           const char* counter;
           const char* online;
         };
         static const Row kRows[] = {
             {"Mở tài khoản thanh toán", "Miễn phí", "Miễn phí"},
             {"Phí quản lý tài khoản/tháng", "11.000 VND", "Miễn phí"},
             {"Chuyển khoản trong hệ thống", "5.500 VND", "Miễn phí"},
             {"Chuyển khoản liên ngân hàng", "11.000 VND", "Miễn phí"},
             {"Đóng tài khoản", "55.000 VND", "Miễn phí"},
         };
         // Left edges of the three columns as fractions of the width, used for the header and the
         // rows so that they line up.
         const double columns[] = {0.05, 0.58, 0.80};
         auto text = [&](double x, double y, double rowH, const char* value, const QColor& colour,
                         int weight) {
           QFont font(QStringLiteral("Manrope"));
           // Sized in pixels from the picture height, so the text grows with kScale: at 600 pixels
           // this is 31.
           font.setPixelSize(qRound(h * 0.052));
           font.setWeight(static_cast<QFont::Weight>(weight));
           p.setFont(font);
           p.setPen(colour);
           p.drawText(QRectF(w * x, y, w * 0.5, rowH), Qt::AlignVCenter | Qt::AlignLeft,
                      QString::fromUtf8(value));
         };
         const char* headers[] = {"Dịch vụ", "Tại quầy", "Trực tuyến"};
         for (int col = 0; col < 3; ++col)
           text(columns[col], 0, h * 0.18, headers[col], kMedium, QFont::DemiBold);
         // The 82% below the header is shared by five rows, which must match the number of entries
         // in kRows. At a height of 600 the header takes 108 and a row 98.4, so the last one ends
         // exactly at 600.
         const double rowH = h * 0.82 / 5;
         for (int row = 0; row < 5; ++row) {
           const double y = h * 0.18 + row * rowH;
           // The first row has the header band above it and needs no separator.
           if (row > 0) {
             // The text helper leaves its colour in the pen, which would otherwise outline the
             // thin separator.
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0xDF, 0xE2, 0xE3));
             p.drawRect(QRectF(w * 0.04, y, w * 0.92, h * 0.005));
           }
           text(columns[0], y, rowH, kRows[row].service, kDark, QFont::Medium);
           text(columns[1], y, rowH, kRows[row].counter, kDark, QFont::Medium);
           text(columns[2], y, rowH, kRows[row].online, kBrand, QFont::DemiBold);
         }
       }},
      {"ic_capture", 80, 80,
       [](QPainter& p, double w, double h) {
         p.setPen(QPen(kBrand, w * 0.05));
         p.setBrush(Qt::white);
         p.drawEllipse(QRectF(w * 0.04, h * 0.04, w * 0.92, h * 0.92));
         p.setPen(Qt::NoPen);
         p.setBrush(kBrand);
         p.drawEllipse(QRectF(w * 0.16, h * 0.16, w * 0.68, h * 0.68));
       }},
      {"ic_capture_disabled", 80, 80,
       [](QPainter& p, double w, double h) {
         // Same geometry as ic_capture with the green replaced by greys, so enabling the button
         // changes no outline.
         p.setPen(QPen(QColor(0xC4, 0xC4, 0xC4), w * 0.05));
         p.setBrush(Qt::white);
         p.drawEllipse(QRectF(w * 0.04, h * 0.04, w * 0.92, h * 0.92));
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0xD0, 0xD0, 0xD0));
         p.drawEllipse(QRectF(w * 0.16, h * 0.16, w * 0.68, h * 0.68));
       }},
      {"ic_switch_camera", 40, 40,
       [](QPainter& p, double w, double h) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0xF0, 0xF1, 0xF2));
         p.drawEllipse(QRectF(0, 0, w, h));
         p.setPen(roundPen(kDark, w * 0.06));
         p.setBrush(Qt::NoBrush);
         const QRectF arc(w * 0.26, h * 0.26, w * 0.48, h * 0.48);
         // Angles run counter-clockwise from three o'clock in sixteenths of a degree. The arcs
         // cover 30 to 180 and 210 to 360 degrees, and the arrowheads below sit near the starts at
         // 30 and 210.
         p.drawArc(arc, 30 * 16, 150 * 16);
         p.drawArc(arc, 210 * 16, 150 * 16);
         chevron(p, {w * 0.62, h * 0.22}, {w * 0.72, h * 0.36}, {w * 0.56, h * 0.4}, kDark,
                 w * 0.06);
         chevron(p, {w * 0.38, h * 0.78}, {w * 0.28, h * 0.64}, {w * 0.44, h * 0.6}, kDark,
                 w * 0.06);
       }},
      {"camera_temp", 358, 228,
       [](QPainter& p, double w, double h) {
         // Corner brackets of the card guide over a transparent window.
         p.setPen(roundPen(Qt::white, w * 0.012));
         // Both come from the width, also for the vertical arms, so the two arms of a bracket are
         // equally long: 107.4 pixels at a width of 1074.
         const double m = w * 0.02, len = w * 0.1;
         for (int cx = 0; cx < 2; ++cx)
           for (int cy = 0; cy < 2; ++cy) {
             const double x = cx ? w - m : m, y = cy ? h - m : m;
             // The arms point inwards from their corner. At the top right x is 1052.52 and dx
             // negative, so the horizontal arm runs back to 945.12.
             const double dx = cx ? -len : len, dy = cy ? -len : len;
             p.drawLine(QPointF(x, y), QPointF(x + dx, y));
             p.drawLine(QPointF(x, y), QPointF(x, y + dy));
           }
       }},
      {"ic_step_three_cccd", 272, 170,
       [](QPainter& p, double w, double h) {
         // The back goes first, so that the front, drawn next, covers the part where the cards
         // overlap.
         idCard(p, QRectF(w * 0.04, h * 0.06, w * 0.62, h * 0.6), false);
         idCard(p, QRectF(w * 0.32, h * 0.34, w * 0.62, h * 0.6), true);
       }},
      {"liveness_face_bg", 390, 560,
       [](QPainter& p, double w, double h) {
         // White veil with an oval window for the face.
         QPainterPath veil;
         veil.addRect(QRectF(0, 0, w, h));
         QPainterPath oval;
         oval.addEllipse(QRectF(w * 0.16, h * 0.22, w * 0.68, h * 0.56));
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(255, 255, 255, 235));
         // The oval is cut out of the shape before painting, which leaves those pixels
         // transparent. Painting an oval on top could not clear the veil again.
         p.drawPath(veil.subtracted(oval));
         p.setPen(QPen(kBrand, w * 0.008, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawPath(oval);
       }},
      {"bg_liveness_msg", 296, 105,
       [](QPainter& p, double w, double h) {
         QPainterPath bubble;
         bubble.addRoundedRect(QRectF(0, 0, w, h * 0.86), h * 0.16, h * 0.16);
         // The tail starts at 84% of the height, above the bubble's lower edge at 86%. The overlap
         // lets united() make one shape without a seam, and the slightly transparent fill is laid
         // down once.
         QPainterPath tail(QPointF(w * 0.16, h * 0.84));
         tail.lineTo(w * 0.22, h);
         tail.lineTo(w * 0.28, h * 0.84);
         tail.closeSubpath();
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(255, 255, 255, 245));
         p.drawPath(bubble.united(tail));
       }},
      {"ic_liveness_avatar_1", 78, 78,
       [](QPainter& p, double w, double h) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0xDE, 0xF1, 0xE0));
         p.drawEllipse(QRectF(0, 0, w, h));
         p.save();
         QPainterPath clip;
         clip.addEllipse(QRectF(0, 0, w, h));
         // The figure's box ends at 108% of the height, so the clip trims the shoulders to the
         // disc. The save and restore around it remove the clip again.
         p.setClipPath(clip);
         person(p, QRectF(w * 0.18, h * 0.18, w * 0.64, h * 0.9), kBrand);
         p.restore();
       }},
      {"ic_checked", 18, 18,
       [](QPainter& p, double w, double h) {
         tick(p, QRectF(w * 0.18, h * 0.28, w * 0.64, h * 0.44), kBrand, w * 0.11);
       }},
      {"ic_checkbox_checked", 12, 12,
       [](QPainter& p, double w, double h) {
         p.setPen(Qt::NoPen);
         p.setBrush(kBrand);
         p.drawRoundedRect(QRectF(0, 0, w, h), w * 0.2, w * 0.2);
         tick(p, QRectF(w * 0.24, h * 0.3, w * 0.52, h * 0.4), Qt::white, w * 0.12);
       }},
      {"ic_checkbox_unchecked", 12, 12,
       [](QPainter& p, double w, double h) {
         p.setPen(QPen(kGrey, w * 0.08));
         p.setBrush(Qt::white);
         p.drawRoundedRect(QRectF(w * 0.05, h * 0.05, w * 0.9, h * 0.9), w * 0.18, w * 0.18);
       }},
      {"ic_point", 14, 10,
       [](QPainter& p, double w, double h) {
         // The left edge is notched: the last point lies 30% in at half height, which turns the
         // arrow into a pointer with a tail.
         QPainterPath arrow(QPointF(0, 0));
         arrow.lineTo(w * 0.6, 0);
         arrow.lineTo(w, h / 2);
         arrow.lineTo(w * 0.6, h);
         arrow.lineTo(0, h);
         arrow.lineTo(w * 0.3, h / 2);
         arrow.closeSubpath();
         p.setPen(Qt::NoPen);
         p.setBrush(kBrand);
         p.drawPath(arrow);
       }},
      {"ic_home", 16, 16,
       [](QPainter& p, double w, double h) {
         QPainterPath house(QPointF(w * 0.5, h * 0.08));
         house.lineTo(w * 0.94, h * 0.46);
         house.lineTo(w * 0.82, h * 0.46);
         house.lineTo(w * 0.82, h * 0.92);
         house.lineTo(w * 0.18, h * 0.92);
         house.lineTo(w * 0.18, h * 0.46);
         house.lineTo(w * 0.06, h * 0.46);
         house.closeSubpath();
         QPainterPath door;
         // The door ends at 92% of the height, level with the bottom of the house, so the cut-out
         // is open at the floor.
         door.addRect(QRectF(w * 0.42, h * 0.62, w * 0.16, h * 0.3));
         p.setPen(Qt::NoPen);
         p.setBrush(kBrand);
         p.drawPath(house.subtracted(door));
       }},
      {"ic_person", 16, 16,
       [](QPainter& p, double w, double h) {
         person(p, QRectF(w * 0.12, h * 0.06, w * 0.76, h * 0.88), kBrand);
       }},
      {"ic_credit_card", 16, 12,
       [](QPainter& p, double w, double h) {
         p.setPen(Qt::NoPen);
         p.setBrush(kBrand);
         QPainterPath card;
         card.addRoundedRect(QRectF(0, 0, w, h), h * 0.16, h * 0.16);
         QPainterPath stripe;
         stripe.addRect(QRectF(0, h * 0.24, w, h * 0.16));
         QPainterPath chip;
         chip.addRoundedRect(QRectF(w * 0.12, h * 0.58, w * 0.26, h * 0.18), h * 0.05, h * 0.05);
         // Stripe and chip are holes, not painted areas, so the background of the screen shows
         // through them.
         p.drawPath(card.subtracted(stripe).subtracted(chip));
       }},
      {"hlvr_icon", 16, 16,
       [](QPainter& p, double w, double h) {
         // The bank's mark: a rounded square with two rising strokes.
         p.setPen(Qt::NoPen);
         p.setBrush(kBrand);
         p.drawRoundedRect(QRectF(0, 0, w, h), w * 0.25, w * 0.25);
         p.setPen(roundPen(Qt::white, w * 0.12));
         p.drawLine(QPointF(w * 0.32, h * 0.74), QPointF(w * 0.32, h * 0.26));
         p.drawLine(QPointF(w * 0.68, h * 0.74), QPointF(w * 0.68, h * 0.26));
         // The crossbar at half height joins the two uprights.
         p.drawLine(QPointF(w * 0.32, h * 0.5), QPointF(w * 0.68, h * 0.5));
       }},
      {"ic_success", 160, 160,
       [](QPainter& p, double w, double h) {
         QRadialGradient glow(QPointF(w / 2, h / 2), w / 2);
         glow.setColorAt(0, QColor(0xDE, 0xF1, 0xE0));
         // The same tone with zero alpha, so the glow fades out without changing colour on the way
         // to the rim.
         glow.setColorAt(1, QColor(0xDE, 0xF1, 0xE0, 0));
         p.setPen(Qt::NoPen);
         p.setBrush(glow);
         p.drawEllipse(QRectF(0, 0, w, h));
         idCard(p, QRectF(w * 0.17, h * 0.3, w * 0.66, h * 0.42), true);
         p.setBrush(kBrand);
         p.drawEllipse(QRectF(w * 0.6, h * 0.56, w * 0.28, h * 0.28));
         // Drawn last and centred on the green badge, which itself covers the lower right corner
         // of the card.
         tick(p, QRectF(w * 0.665, h * 0.64, w * 0.15, h * 0.11), Qt::white, w * 0.03);
       }},
      {"ic_check_success", 26, 26,
       [](QPainter& p, double w, double h) {
         p.setPen(Qt::NoPen);
         p.setBrush(kBrand);
         p.drawEllipse(QRectF(0, 0, w, h));
         tick(p, QRectF(w * 0.27, h * 0.34, w * 0.46, h * 0.32), Qt::white, w * 0.1);
       }},
  };
}

// ---- the liveness instruction: an animated GIF of a face turning left and right ----

// Frame `index` of `count`: a phone with the oval guide and a face that turns and comes back.
QImage livenessFrame(int index, int count, int size) {
  QImage image(size, size, QImage::Format_RGB32);
  // A new QImage has undefined pixels, and this format has no transparency to fall back on.
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xF0, 0xF7, 0xF1));
  p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
  const QRectF phone(s * 0.28, s * 0.1, s * 0.44, s * 0.8);
  p.setBrush(kDark);
  p.drawRoundedRect(phone, s * 0.06, s * 0.06);
  p.setBrush(Qt::white);
  p.drawRoundedRect(phone.adjusted(s * 0.02, s * 0.03, -s * 0.02, -s * 0.03), s * 0.04, s * 0.04);
  const QRectF oval(s * 0.36, s * 0.26, s * 0.28, s * 0.4);
  p.setPen(QPen(kBrand, s * 0.008, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(oval);
  // The turn: -1 (left) .. 1 (right), one full swing per loop.
  const double turn = std::sin(2 * M_PI * index / count);
  const QPointF centre = oval.center();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xF3, 0xD2, 0xB6));
  // The head itself stays put. The turn is suggested by moving the eyes, nose and mouth across it.
  const QRectF head(centre.x() - s * 0.1, centre.y() - s * 0.13, s * 0.2, s * 0.26);
  p.drawEllipse(head);
  p.setBrush(QColor(0x4A, 0x3B, 0x32));
  // The chord from 20 to 160 degrees cuts off the top of the ellipse as hair. Its box is slightly
  // larger than the head, so that no skin shows along the edge.
  p.drawChord(head.adjusted(-s * 0.005, -s * 0.01, s * 0.005, 0), 20 * 16, 140 * 16);
  // The sideways offset shared by the features: at most 4.5% of the size, or 27 pixels at 600, and
  // negative for a turn to the left.
  const double shift = turn * s * 0.045;
  p.setBrush(kDark);
  for (double side : {-1.0, 1.0}) {
    // The eye on the side being turned to moves closer to the middle of the face and narrows by up
    // to 35%, as in perspective. At turn 1 the right eye has squeeze 0.65 and the left eye 1; at
    // turn 0 both have 1.
    const double squeeze = 1 - 0.35 * std::max(0.0, side * turn);
    p.drawEllipse(QPointF(centre.x() + shift + side * s * 0.042 * squeeze, centre.y() - s * 0.01),
                  s * 0.011 * squeeze, s * 0.014);
  }
  p.setPen(roundPen(QColor(0xC9, 0x8E, 0x6E), s * 0.008));
  // The nose moves further than the eyes, 1.3 times the shift at its top and 1.5 times at its tip,
  // so it seems to stand out from the face. It is a vertical line at turn 0.
  p.drawLine(QPointF(centre.x() + shift * 1.3, centre.y() + s * 0.01),
             QPointF(centre.x() + shift * 1.5 + turn * s * 0.01, centre.y() + s * 0.045));
  p.setPen(roundPen(QColor(0xB5, 0x5A, 0x4E), s * 0.008));
  // From 200 to 340 degrees, the lower part of the ellipse, which gives a smile.
  p.drawArc(QRectF(centre.x() + shift - s * 0.03, centre.y() + s * 0.05, s * 0.06, s * 0.03),
            200 * 16, 140 * 16);
  // Arrows on the side the head is turning to.
  if (std::abs(turn) > 0.3) {
    // Mirrors the arrow for a turn to the left. With 16 frames the threshold hides it in frames 0
    // and 8 alone, as frame 1 already has a turn of about 0.38.
    const double dir = turn > 0 ? 1 : -1;
    const double x = centre.x() + dir * s * 0.2;
    chevron(p, {x - dir * s * 0.02, centre.y() - s * 0.04}, {x + dir * s * 0.02, centre.y()},
            {x - dir * s * 0.02, centre.y() + s * 0.04}, kBrand, s * 0.014);
  }
  return image;
}

// Builds an animated GIF in memory. The constructor writes the header, the shared colour table and
// the loop block, addFrame appends one full picture per call in playing order, and finish returns
// the bytes with the trailer. Sizes and delays are stored in 16 bits.
class GifWriter {
 public:
  GifWriter(int width, int height, std::vector<QRgb> palette)
      : m_width(width), m_height(height), m_palette(std::move(palette)) {
    // The header announces 256 colours, so exactly 768 bytes must follow. A shorter palette is
    // padded with black and a longer one cut.
    m_palette.resize(256, 0);
    m_out += "GIF89a";
    u16(width);
    u16(height);
    m_out += char(0xF7);  // global table of 256 colours
    m_out += char(0);
    m_out += char(0);
    for (QRgb c : m_palette) {
      m_out += char(qRed(c));
      m_out += char(qGreen(c));
      m_out += char(qBlue(c));
    }
    // The length is given because the literal contains zero bytes and would otherwise end at the
    // first: 3 bytes of introducer, 11 of name and 5 of data make 19.
    m_out += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop forever
  }

  void addFrame(const QImage& frame, int delayCs) {
    // The frame's control block: the last byte asks the viewer to leave the picture in place until
    // the next one is drawn over it, and sets no transparent colour. The delay that follows is in
    // hundredths of a second.
    m_out += QByteArray("\x21\xF9\x04\x04", 4);
    u16(delayCs);
    m_out += QByteArray("\x00\x00", 2);
    // The image descriptor: position 0, 0 and the full size, then a flag byte of 0 for no colour
    // table of its own and no interlacing.
    m_out += char(0x2C);
    u16(0);
    u16(0);
    u16(m_width);
    u16(m_height);
    m_out += char(0);
    std::vector<uint8_t> indices;
    indices.reserve(size_t(m_width) * m_height);
    // Row by row from the top, the order in which the format expects pixels. The frame must be at
    // least as large as the size given to the constructor.
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) indices.push_back(nearest(frame.pixel(x, y)));
    // The bits per colour index. A decoder derives the clear code 256, the end code 257 and the
    // first code width of 9 from it, so it must agree with the constants in lzw.
    m_out += char(8);
    lzw(indices);
  }

  // Adds the trailer to the returned bytes and not to m_out.
  QByteArray finish() { return m_out + char(0x3B); }

 private:
  // Low byte first, as GIF requires: 600 is 0x0258 and is written as 58 02.
  void u16(int v) {
    m_out += char(v & 0xFF);
    m_out += char((v >> 8) & 0xFF);
  }

  // Index of the palette colour closest to c, with a tie going to the lower index. The search runs
  // once per distinct colour, and the cache answers repeats, which matters at 360000 pixels a
  // frame.
  uint8_t nearest(QRgb c) {
    const QRgb key = c & 0xFFFFFF;
    auto it = m_cache.find(key);
    if (it != m_cache.end()) return it->second;
    int best = 0, bestDistance = INT32_MAX;
    for (int i = 0; i < int(m_palette.size()); ++i) {
      const int dr = qRed(c) - qRed(m_palette[i]), dg = qGreen(c) - qGreen(m_palette[i]),
                db = qBlue(c) - qBlue(m_palette[i]);
      // Green weighs most and blue least, roughly as the eye sees differences. The largest
      // possible value is 9 * 255 * 255 = 585225, well within an int.
      const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    m_cache.emplace(key, uint8_t(best));
    return uint8_t(best);
  }

  // Variable-length LZW codes, least significant bit first, in sub-blocks of 255 bytes.
  void lzw(const std::vector<uint8_t>& indices) {
    // The 256 colour indices are codes of their own, so new strings are numbered from 258.
    constexpr int kClear = 256, kEnd = 257;
    QByteArray bytes;
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    int codeSize = 9;
    // Places the code above the bits still waiting and sends off the full bytes. At most 7 bits
    // remain afterwards, so with a 12-bit code the buffer holds no more than 19 of its 32.
    auto putCode = [&](int code) {
      bitBuffer |= uint32_t(code) << bitCount;
      bitCount += codeSize;
      while (bitCount >= 8) {
        bytes += char(bitBuffer & 0xFF);
        bitBuffer >>= 8;
        bitCount -= 8;
      }
    };
    // Maps a known string plus one more index to its code. The prefix stays below 4096 and the
    // index takes the low 8 bits, so two different pairs cannot share a key.
    std::unordered_map<uint32_t, int> table;
    int maxCode = kEnd;
    putCode(kClear);
    int prefix = indices.empty() ? 0 : indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
      const uint32_t key = uint32_t(prefix) << 8 | indices[i];
      auto found = table.find(key);
      if (found != table.end()) {
        // The string is known already, so it grows instead of being sent. For the indices 5, 5, 5
        // the second step sends 5 and stores "5 5" as 258, the third finds that entry, and the
        // final putCode sends 258.
        prefix = found->second;
        continue;
      }
      putCode(prefix);
      table.emplace(key, ++maxCode);
      // Tested after the code has gone out: once 512 is assigned, the next code takes 10 bits. A
      // decoder adds its entries one code later, so widening at 511 would put the two out of step.
      if (maxCode >= (1 << codeSize)) ++codeSize;
      if (maxCode == 4095) {
        // 4095 is the last code that fits 12 bits, the limit of the format. The clear code must go
        // out before codeSize is reset, since the decoder still reads it with 12 bits.
        putCode(kClear);
        table.clear();
        codeSize = 9;
        maxCode = kEnd;
      }
      // The index that broke the match has not been sent yet and starts the next string, also
      // after a clear.
      prefix = indices[i];
    }
    putCode(prefix);
    putCode(kEnd);
    // The last bits go out in a byte of their own, with zeros in the unused upper part.
    if (bitCount > 0) bytes += char(bitBuffer & 0xFF);
    // Each sub-block starts with its length in one byte, hence the limit of 255: 600 bytes become
    // blocks of 255, 255 and 90.
    for (qsizetype at = 0; at < bytes.size(); at += 255) {
      const qsizetype n = std::min<qsizetype>(255, bytes.size() - at);
      m_out += char(n);
      m_out += bytes.mid(at, n);
    }
    // A block of length zero marks the end of this frame's image data.
    m_out += char(0);
  }

  int m_width, m_height;
  std::vector<QRgb> m_palette;
  // Stays valid from frame to frame because the palette does not change after the constructor.
  std::unordered_map<QRgb, uint8_t> m_cache;
  QByteArray m_out;
};

// The 256 most frequent colours of the frames (at 5 bits a channel), so that the flat areas and
// their edges keep their exact tones.
std::vector<QRgb> paletteOf(const std::vector<QImage>& frames) {
  // Similar shades are counted together: the mask drops the low 3 bits of each channel, and the
  // alpha as well.
  QHash<QRgb, qint64> counts;
  for (const QImage& frame : frames)
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) ++counts[frame.pixel(x, y) & 0xF8F8F8];
  std::vector<std::pair<qint64, QRgb>> sorted;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    sorted.emplace_back(it.value(), it.key());
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<QRgb> palette;
  // Setting bit 2 moves a colour to the middle of its group of 8 values: a channel of 0xAF is
  // counted as 0xA8 and stored as 0xAC. Fewer than 256 groups give a shorter palette, which
  // GifWriter pads.
  for (size_t i = 0; i < sorted.size() && palette.size() < 256; ++i)
    palette.push_back(sorted[i].second | 0x040404);
  return palette;
}

bool writeLivenessInstruction(const QDir& dir) {
  // At 12 hundredths of a second a frame, the 16 frames make one swing in 1.92 seconds.
  constexpr int kFrames = 16, kSize = 600;  // shown 300 wide
  std::vector<QImage> frames;
  for (int i = 0; i < kFrames; ++i) frames.push_back(livenessFrame(i, kFrames, kSize));
  // The palette is taken from all frames together, because they share the single colour table in
  // the header.
  GifWriter gif(kSize, kSize, paletteOf(frames));
  for (const QImage& frame : frames) gif.addFrame(frame, 12);
  QFile file(dir.filePath(QStringLiteral("liveness_instruction.gif")));
  return file.open(QIODevice::WriteOnly) && file.write(gif.finish()) > 0;
}

}  // namespace

// Returns 2 for a wrong call and 1 at the first image that cannot be written, leaving the ones
// already saved in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  // Text in pictures (the fee schedule) needs the toolkit's fonts; no window is ever shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Must exist before fonts are loaded or text is drawn, and comes after the variable above
  // because it picks its platform while being constructed.
  QGuiApplication app(argc, argv);
  // The two weights the fee schedule uses, loaded before it is drawn.
  for (const char* face : {"Medium", "SemiBold"})
    QFontDatabase::addApplicationFont(
        QStringLiteral(EKYC_FONT_DIR "/Manrope-%1.ttf").arg(QLatin1String(face)));
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  for (const Picture& picture : pictures()) {
    QImage image(qRound(picture.width * kScale), qRound(picture.height * kScale),
                 QImage::Format_ARGB32_Premultiplied);
    // Needed because a new QImage has undefined pixels; areas a picture leaves unpainted stay
    // transparent.
    image.fill(Qt::transparent);
    {
      // The inner block ends the painter before the image is saved, so that the drawing is
      // complete by then.
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      picture.draw(painter, image.width(), image.height());
    }
    const QString path = dir.filePath(QString::fromLatin1(picture.name) + QStringLiteral(".png"));
    // The folder is not created here, so a missing one ends the run at the first picture.
    if (!image.save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  if (!writeLivenessInstruction(dir)) {
    std::fprintf(stderr, "cannot write liveness_instruction.gif\n");
    return 1;
  }
  return 0;
}
