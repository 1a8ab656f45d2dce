// Web pages under the base URL (contract, tutorial) and the card pictures.
#include "sandbox.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sandbox {

namespace {

// Replaces byte by byte in a single pass, so the ampersand of an entity just written is not
// escaped again. UTF-8 letters pass through whole, since their bytes never equal one of the five
// ASCII characters.
std::string escapeHtml(const std::string& s) {
  std::string out;
  for (char ch : s) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

// Escapes the title only: body goes in as it is because it carries markup, so callers must escape
// the values they put in it, as row does.
std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"vi\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" +
         escapeHtml(title) +
         "</title>"
         "<style>body{font-family:sans-serif;margin:16px;color:#2B343D}"
         "table{border-collapse:collapse;width:100%}td{border-bottom:1px solid #DFE2E3;padding:6px "
         "4px;"
         "vertical-align:top}td:first-child{color:#6B7580;width:40%}h1{font-size:20px}h2{font-size:"
         "16px;"
         "margin-top:20px}</style></head><body>" +
         body + "</body></html>\n";
}

void row(std::string& html, const std::string& label, const std::string& value) {
  html += "<tr><td>" + escapeHtml(label) + "</td><td>" + escapeHtml(value) + "</td></tr>";
}

// The path has no "private" in it, so dispatch looks up no lead and c.lead stays null; the token
// comes from the query instead. A failed lookup answers with an HTML page here, where a thrown
// Refusal would give a JSON envelope.
void contract(Call& c) {
  Lead* lead = c.sandbox.leads().findByToken(c.req.get_param_value("token"));
  if (!lead) {
    c.res.status = 401;
    c.res.set_content(page("Không có quyền truy cập",
                           "<h1>Không có quyền truy cập</h1><p>Đường dẫn hợp đồng không hợp lệ "
                           "hoặc đã hết hạn.</p>"),
                      "text/html; charset=utf-8");
    return;
  }
  const ProfileScenario& p = *lead->profile;
  const Json& f41 = lead->info41;
  const Json& f42 = lead->info42;
  // Builds the field names from the prefix: "current" reads currentWard, currentDistrict and
  // currentProvince after the street field. Until info41 is an object the address is empty, with
  // no stray commas.
  auto addr = [&](const char* prefix, const char* street) {
    if (!f41.is_object()) return std::string();
    const std::string pre = prefix;
    return text(f41, street) + ", " + text(f41, (pre + "Ward").c_str()) + ", " +
           text(f41, (pre + "District").c_str()) + ", " + text(f41, (pre + "Province").c_str());
  };
  std::string html =
      "<h1>Giấy đăng ký kiêm hợp đồng mở tài khoản thanh toán</h1>"
      "<p>Ngân hàng TMCP Halvora. Ngày lập: " +
      escapeHtml(todayText()) +
      "</p>"
      "<h2>Thông tin khách hàng</h2><table>";
  row(html, "Họ và tên", p.fullName);
  row(html, "Ngày sinh", p.dob);
  row(html, "Giới tính", std::string(p.gender) == "1" ? "Nữ" : "Nam");
  row(html, "Số CMND/CCCD", lead->pid);
  row(html, "Ngày cấp", p.issueDate);
  row(html, "Nơi cấp", p.issueLoc);
  row(html, "Số điện thoại", lead->phone);
  row(html, "Email", f42.is_object() ? text(f42, "emailRegisterLumo") : p.email);
  row(html, "Địa chỉ thường trú", addr("residential", "residentialAddress"));
  // When the applicant ticked isUseCurAddress the permanent address is shown again, and the
  // "current" fields are not read.
  row(html, "Địa chỉ hiện tại",
      f41.is_object() && f41["isUseCurAddress"] == true ? addr("residential", "residentialAddress")
                                                        : addr("current", "currentAddress"));
  html += "</table><h2>Dịch vụ đăng ký</h2><table>";
  row(html, "Số tài khoản",
      lead->accountNumber.empty() ? "Số tài khoản do ngân hàng cấp" : lead->accountNumber);
  row(html, "Tên đăng nhập Halvora LUMO", f42.is_object() ? text(f42, "userNameRegisterLumo") : "");
  // Stays as it is unless a card was asked for and its type is among the offers; an unknown
  // cardRegister value therefore also prints as not registered.
  std::string card = "Không đăng ký";
  if (f42.is_object() && f42["isRegisterCard"] == true)
    for (const CardOffer& o : cardOffers())
      if (text(f42, "cardRegister") == o.cardType) card = o.title;
  row(html, "Thẻ ghi nợ", card);
  row(html, "Chi nhánh", f42.is_object() ? text(f42, "receiveCardBranchName") : "");
  row(html, "Mã nhân viên giới thiệu", f42.is_object() ? text(f42, "daoCode") : "");
  html +=
      "</table><p>Khách hàng xác nhận các thông tin trên là đúng và đồng ý với các Điều kiện giao "
      "dịch "
      "chung của Ngân hàng.</p>";
  // The page shows one applicant's personal data, so no cache may keep a copy.
  c.res.set_header("Cache-Control", "no-store");
  c.res.set_content(page("Giấy đăng ký kiêm hợp đồng", html), "text/html; charset=utf-8");
}

void tutorial(Call& c) {
  const std::string html =
      "<h1>Hướng dẫn thanh toán phí tài khoản số đẹp</h1>"
      "<ol><li>Đăng nhập ứng dụng Halvora LUMO bằng tên đăng nhập đã đăng ký.</li>"
      "<li>Chọn <b>Chuyển tiền</b> tới số tài khoản thu phí hiển thị trên màn hình kết quả.</li>"
      "<li>Nhập đúng số tiền phí mở tài khoản và hoàn tất giao dịch trước thời hạn giữ số.</li>"
      "<li>Tài khoản số đẹp và dịch vụ ngân hàng điện tử được kích hoạt sau khi ngân hàng nhận đủ "
      "phí.</li></ol>"
      "<p>Hotline hỗ trợ: 1800600900.</p>";
  c.res.set_content(page("Hướng dẫn", html), "text/html; charset=utf-8");
}

// Most significant byte first, as PNG wants it: 344 (0x158) gives 00 00 01 58.
void putU32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s += static_cast<char>(v >> (8 * i) & 0xff);
}

// The length counts the data alone while the CRC covers type and data, hence the joined string td.
// An empty IEND chunk still takes 12 bytes: length 0, type and CRC.
void chunk(std::string& png, const char* type, const std::string& data) {
  putU32(png, static_cast<uint32_t>(data.size()));
  std::string td = std::string(type, 4) + data;
  png += td;
  putU32(png,
         static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(td.data()), td.size())));
}

// Encodes rows of 8-bit RGB (channels 3) or RGBA (channels 4) pixels, each row led by its
// filter byte (0), as a PNG file.
std::string encodePng(int w, int h, int channels, const std::string& raw) {
  // len goes in as the room available, the worst case for this input, and comes back as the size
  // written; without the resize below, the unused tail would end up in the IDAT chunk.
  uLongf len = compressBound(raw.size());
  std::string z(len, '\0');
  compress2(reinterpret_cast<Bytef*>(z.data()), &len, reinterpret_cast<const Bytef*>(raw.data()),
            raw.size(), 6);
  z.resize(len);
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  putU32(ihdr, w);
  putU32(ihdr, h);
  // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then zeros for compression, filter and
  // interlace. The length 5 is given because a zero byte would otherwise end the string early.
  ihdr += std::string(channels == 4 ? "\x08\x06\x00\x00\x00" : "\x08\x02\x00\x00\x00", 5);
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", "");
  return png;
}

// A card-shaped picture in the offer's colour (the service's real artwork is not ours to ship).
std::string cardPicture(unsigned char r, unsigned char g, unsigned char b) {
  const int w = 344, h = 216;
  // Each row is one filter byte and 344 * 3 colour bytes, 1033 in all, so raw ends at 216 * 1033 =
  // 223128 bytes. encodePng does not check this against w and h.
  std::string raw;
  for (int y = 0; y < h; ++y) {
    raw += '\0';
    for (int x = 0; x < w; ++x) {
      // Brightens along the diagonal from 0.65 at the top left to 0.65 + 0.35 * 558 / 560, just
      // under 1, at the bottom right, so a colour byte cannot overflow.
      const double shade = 0.65 + 0.35 * (x + y) / double(w + h);
      const bool chip = x > 30 && x < 80 && y > 70 && y < 110;
      raw += static_cast<char>(chip ? 0xD4 : static_cast<int>(r * shade));
      raw += static_cast<char>(chip ? 0xAF : static_cast<int>(g * shade));
      raw += static_cast<char>(chip ? 0x37 : static_cast<int>(b * shade));
    }
  }
  return encodePng(w, h, 3, raw);
}

// The bank's logo for the demo host's configuration (3:1, transparent): a red badge with a
// white H and the name in stroked capitals, drawn here so that no file comes from outside.
// Shapes are line segments drawn by their distance to each pixel, which gives smooth edges.
struct Segment {
  double x0, y0, x1, y1;
};

// Projects the point on the line and clamps to the ends: for (0,0)-(10,0) and the point (13,4), t
// is 1.3, cut to 1, and the distance to (10,0) is 5. A zero-length segment keeps t at 0 and counts
// as a point, which avoids dividing by zero.
double distanceTo(const Segment& s, double x, double y) {
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  const double len2 = dx * dx + dy * dy;
  const double t =
      len2 > 0 ? std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
}

// Coverage (0..1) of a pixel by strokes of half-width `half` along the segments.
double strokeCoverage(const std::vector<Segment>& segments, double half, double x, double y) {
  // Takes the nearest segment, so strokes that cross do not add up. With half 10, a distance of
  // 9.5 gives 1, 10 gives 0.5 and 10.5 gives 0; with no segments the result is 0.
  double d = 1e9;
  for (const Segment& s : segments) d = std::min(d, distanceTo(s, x, y));
  return std::clamp(half - d + 0.5, 0.0, 1.0);
}

// Capitals on a 0..1 wide, 0..1 high box (y down); the bowls are short polylines.
std::vector<Segment> glyph(char c) {
  switch (c) {
    case 'H':
      return {{0, 0, 0, 1}, {1, 0, 1, 1}, {0, 0.5, 1, 0.5}};
    case 'A':
      return {{0, 1, 0.5, 0}, {0.5, 0, 1, 1}, {0.2, 0.62, 0.8, 0.62}};
    case 'L':
      return {{0, 0, 0, 1}, {0, 1, 0.9, 1}};
    case 'V':
      return {{0, 0, 0.5, 1}, {0.5, 1, 1, 0}};
    case 'R':
      return {{0, 1, 0, 0},
              {0, 0, 0.6, 0},
              {0.6, 0, 0.85, 0.1},
              {0.85, 0.1, 0.92, 0.27},
              {0.92, 0.27, 0.85, 0.42},
              {0.85, 0.42, 0.6, 0.52},
              {0.6, 0.52, 0, 0.52},
              {0.45, 0.52, 1, 1}};
    case 'O': {
      std::vector<Segment> ring;
      // 24 chords of 15 degrees each; the letter box is higher than wide, so the ring is drawn as
      // an ellipse.
      const int n = 24;
      for (int i = 0; i < n; ++i) {
        const double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
        ring.push_back({0.5 + 0.5 * std::cos(a0), 0.5 + 0.5 * std::sin(a0),
                        0.5 + 0.5 * std::cos(a1), 0.5 + 0.5 * std::sin(a1)});
      }
      return ring;
    }
    // An unknown character draws nothing, yet logoPicture still advances by a letter's width,
    // leaving a blank.
    default:
      return {};
  }
}

std::string logoPicture() {
  const int w = 600, h = 200;
  // The name: letters 38 wide and 56 high with 14 between them, to the right of the badge.
  const double letterW = 38, letterH = 56, gap = 14, left = 214, top = 100 - letterH / 2;
  std::vector<Segment> name;
  // Pen position: each letter moves it by 38 + 14 = 52, so the seven letters span 214 to 564 and
  // fit the 600 wide picture.
  double x = left;
  for (char c : std::string("HALVORA")) {
    for (Segment s : glyph(c))
      name.push_back(
          {x + s.x0 * letterW, top + s.y0 * letterH, x + s.x1 * letterW, top + s.y1 * letterH});
    x += letterW + gap;
  }
  const std::vector<Segment> badgeH = {{72, 58, 72, 142}, {128, 58, 128, 142}, {72, 100, 128, 100}};
  auto badge = [](double px, double py) {  // rounded square 20..180, radius 36, smooth edge
    // (cx, cy) is the nearest point of the inner square 56..144, so the distance is 0 inside it
    // and grows towards the edge. Level with the middle, px = 180 gives cx = 144, distance 36 and
    // coverage 0.5.
    const double r = 36, cx = std::clamp(px, 20 + r, 180 - r), cy = std::clamp(py, 20 + r, 180 - r);
    return std::clamp(r - std::hypot(px - cx, py - cy) + 0.5, 0.0, 1.0);
  };
  std::string raw;
  for (int y = 0; y < h; ++y) {
    raw += '\0';
    for (int x = 0; x < w; ++x) {
      // Samples at the pixel's centre, which is what the half-pixel ramps of the coverage
      // functions assume.
      const double px = x + 0.5, py = y + 0.5;
      double r = 0, g = 0, b = 0, a = 0;
      // The white H is mixed into the red by its own coverage, while alpha follows the badge's
      // edge alone; the H lies well inside the badge.
      if (const double cover = badge(px, py); cover > 0) {
        const double white = strokeCoverage(badgeH, 10, px, py);
        r = 0xE1 + (0xFF - 0xE1) * white;
        g = 0x07 + (0xFF - 0x07) * white;
        b = 0x00 + (0xFF - 0x00) * white;
        a = cover;
      } else if (const double ink = x > 200 ? strokeCoverage(name, 4.5, px, py) : 0; ink > 0) {
        // The colour stays constant and only alpha fades at the edges, because PNG stores colour
        // not multiplied by alpha.
        r = 0x2B, g = 0x34, b = 0x3D, a = ink;
      }
      const unsigned char out[4] = {static_cast<unsigned char>(std::lround(r)),
                                    static_cast<unsigned char>(std::lround(g)),
                                    static_cast<unsigned char>(std::lround(b)),
                                    static_cast<unsigned char>(std::lround(a * 255))};
      raw.append(reinterpret_cast<const char*>(out), 4);
    }
  }
  return encodePng(w, h, 4, raw);
}

void logo(Call& c) { c.res.set_content(logoPicture(), "image/png"); }

// Only these exact file names match; the name is never used as a path on disk.
void cardImage(Call& c) {
  const std::string name = c.req.get_param_value("fileName");
  static const struct {
    const char* file;
    unsigned char r, g, b;
  } kColours[] = {{"card_lumo.png", 0x00, 0x7A, 0x5E},
                  {"card_platinum.png", 0x7D, 0x84, 0x8C},
                  {"card_napas.png", 0x1F, 0x4E, 0xA8}};
  for (const auto& k : kColours) {
    if (name != k.file) continue;
    c.res.set_content(cardPicture(k.r, k.g, k.b), "image/png");
    return;
  }
  // dispatch catches this and answers with a 404 envelope.
  throw Refusal(404, "NOT-FOUND", "Không tìm thấy ảnh thẻ " + name);
}

}  // namespace

// None of these paths contains "private", so dispatch asks for no bearer token. The handlers run
// under the sandbox lock, and both pictures are drawn anew for each request.
void installPages(Sandbox& sb) {
  sb.route("GET", "/contract", contract);
  sb.route("GET", "/tutorial", tutorial);
  sb.route("GET", "/static/logo.png", logo);
  sb.route("GET", "/user-api/lead-auth/public/api/card/images", cardImage);
}

}  // namespace sandbox
