/*
 * Reads one HTTP request under fixed limits and converts it to the httplib request the service
 * works with. The order matters: limits go on the parser before any bytes, checkHead() runs once
 * the header is complete, the field count is noted before the body, and checkTrailer() compares
 * against it afterwards. Only then does toRequest() take the message over and split path, query
 * and multipart parts. parseRequest() walks through these steps for bytes in memory, with feed()
 * standing in for the socket. Refusals come back as Rejection values.
 */
#include "http_request.h"

#include <strings.h>

#include <algorithm>
#include <iterator>

namespace sandbox {

namespace beast = boost::beast;
namespace http = beast::http;

void applyLimits(RequestParser& parser, const ServerLimits& limits) {
  // Without these calls Beast's own default limits would apply, and its body limit for requests is
  // far smaller.
  parser.header_limit(static_cast<std::uint32_t>(limits.headerBytes));
  parser.body_limit(limits.bodyBytes);
}

beast::flat_buffer makeReadBuffer(const ServerLimits& limits) {
  // A bounded buffer bounds the trailer too: the parser needs the whole trailer in it.
  return beast::flat_buffer(limits.headerBytes + kReadSlack);
}

std::optional<Rejection> rejectionOf(const beast::error_code& ec) {
  if (!ec) return std::nullopt;
  // The limit errors must be tested before the framing check below, because they share its
  // category and would come out as a plain 400.
  if (ec == http::error::body_limit)
    return Rejection{413, "PAYLOAD-TOO-LARGE", "Dữ liệu gửi lên vượt quá giới hạn cho phép"};
  if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
    return Rejection{431, "HEADER-TOO-LARGE", "Phần đầu yêu cầu quá lớn"};
  // Any Beast HTTP error code yields the category to compare with. The two exceptions mean that
  // the peer stopped sending, which leaves nobody to answer.
  const bool framing = ec.category() == http::make_error_code(http::error::bad_target).category() &&
                       ec != http::error::end_of_stream && ec != http::error::partial_message;
  if (framing) return Rejection{400, "BAD-REQUEST", "Yêu cầu không hợp lệ"};
  return std::nullopt;  // closed, timed out or reset
}

namespace {

const Rejection kBadRequest{400, "BAD-REQUEST", "Yêu cầu không hợp lệ"};
const Rejection kTooManyFields{431, "HEADER-TOO-LARGE", "Phần đầu yêu cầu quá lớn"};

// Counts field lines, so a repeated name counts each time. Beast adds trailer fields to the same
// container, which is what checkTrailer() relies on.
std::size_t fieldCount(const RequestParser& parser) {
  const auto& fields = parser.get().base();
  return static_cast<std::size_t>(std::distance(fields.begin(), fields.end()));
}

}  // namespace

std::optional<Rejection> checkHead(const RequestParser& parser, const ServerLimits& limits) {
  // The parser merges equal lengths; a length stated twice is refused all the same. Two
  // credentials leave it open which one is meant: refused rather than guessed.
  for (const http::field once : {http::field::content_length, http::field::authorization})
    if (parser.get().count(once) > 1) return kBadRequest;
  if (fieldCount(parser) > limits.headerFields) return kTooManyFields;
  return std::nullopt;
}

std::optional<Rejection> checkTrailer(const RequestParser& parser, std::size_t headFields,
                                      const ServerLimits& limits) {
  // With 10 head fields and a trailer limit of 32, a total of 42 passes and 43 is refused.
  if (fieldCount(parser) > headFields + limits.trailerFields) return kTooManyFields;
  return std::nullopt;
}

std::string targetPath(std::string_view target) {
  // The query is cut off before decoding, so an encoded question mark stays in the path:
  // "/a%3Fb?x=1" gives "/a?b".
  return percentDecode(target.substr(0, target.find('?')), false);
}

httplib::Request toRequest(http::request<http::string_body>&& msg, const std::string& peerAddress,
                           int peerPort) {
  httplib::Request req;
  req.method = std::string(msg.method_string());
  req.target = std::string(msg.target());
  req.version = msg.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
  req.path = targetPath(req.target);
  if (const auto q = req.target.find('?'); q != std::string::npos)
    parseQuery(req.target.substr(q + 1), req.params);
  for (const auto& f : msg)
    req.headers.emplace(std::string(f.name_string()), std::string(f.value()));
  req.body = std::move(msg.body());
  req.remote_addr = peerAddress;
  req.remote_port = peerPort;
  // This comes last because parseMultipart() needs both the headers and the body in req. Clearing
  // the files drops parts that were read before the malformed one.
  if (req.is_multipart_form_data() && !parseMultipart(req)) req.files.clear();
  return req;
}

namespace {

// Moves bytes into the bounded buffer and lets the parser take what it can, as a socket read
// would: false with ec set when the request is refused or cut off.
bool feed(RequestParser& parser, beast::flat_buffer& buffer, std::string_view& bytes,
          bool (RequestParser::*done)() const, beast::error_code& ec) {
  // The done argument sets how far to read: to the end of the header, or of the message. Bytes the
  // parser has not used stay in the buffer for the next call.
  while (!(parser.*done)()) {
    const std::size_t n = std::min(buffer.max_size() - buffer.size(), bytes.size());
    if (n > 0) {
      auto dst = buffer.prepare(n);
      std::copy_n(bytes.data(), n, static_cast<char*>(dst.data()));
      buffer.commit(n);
      bytes.remove_prefix(n);
    }
    const std::size_t used = buffer.size() > 0 ? parser.put(buffer.data(), ec) : 0;
    buffer.consume(used);
    // need_more only says that the parser wants a longer input, so the loop goes round for more
    // bytes.
    if (ec && ec != http::error::need_more) return false;
    ec = {};
    if (n > 0 || used > 0) continue;
    // No progress: a full buffer that the parser cannot use, or the end of the bytes.
    if (!bytes.empty()) {
      ec = http::error::buffer_overflow;
      return false;
    }
    // The bytes have run out: either the parser can finish the message here, or the request counts
    // as cut off.
    parser.put_eof(ec);
    if (!ec && !(parser.*done)()) ec = http::error::partial_message;
    return !ec;
  }
  return true;
}

}  // namespace

ParsedRequest parseRequest(std::string_view bytes, const ServerLimits& limits) {
  ParsedRequest out;
  const std::size_t total = bytes.size();
  RequestParser parser;
  applyLimits(parser, limits);
  beast::flat_buffer buffer = makeReadBuffer(limits);
  beast::error_code ec;
  auto cutOff = [&] {
    out.rejection = rejectionOf(ec);
    // rejectionOf() has no answer for a peer that went away, so status 0 marks the cut-off and
    // keeps the result from looking like a success.
    if (!out.rejection) out.rejection = Rejection{0, "", ""};
  };
  if (!feed(parser, buffer, bytes, &RequestParser::is_header_done, ec)) {
    cutOff();
    return out;
  }
  if ((out.rejection = checkHead(parser, limits))) return out;
  const std::size_t headFields = fieldCount(parser);
  if (!feed(parser, buffer, bytes, &RequestParser::is_done, ec)) {
    cutOff();
    return out;
  }
  if ((out.rejection = checkTrailer(parser, headFields, limits))) return out;
  // Takes off what was never fed and what the parser left in the buffer. Of 300 bytes, with 0
  // unfed and 120 left over, the request took 180, and a following request starts there.
  out.consumed = total - bytes.size() - buffer.size();
  out.request = toRequest(parser.release(), "127.0.0.1", 0);
  return out;
}

std::string percentDecode(std::string_view s, bool plusIsSpace) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Only a percent sign with two hex digits is decoded: "%41" gives 4 * 16 + 1 = 65, "A". A
    // cut-off "%4" or a "%zz" is copied as it stands. Decoded text is not scanned again, so
    // "%2541" becomes "%41".
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else if (s[i] == '+' && plusIsSpace) {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

void parseQuery(const std::string& query, httplib::Params& params) {
  std::size_t from = 0;
  while (from <= query.size()) {
    std::size_t to = query.find('&', from);
    if (to == std::string::npos) to = query.size();
    // Items are split before they are decoded, so an encoded "&" or "=" stays inside its name or
    // value. "a=1&&b" gives a as "1" and b as an empty string; the empty item between is skipped.
    const std::string item = query.substr(from, to - from);
    if (!item.empty()) {
      const std::size_t eq = item.find('=');
      params.emplace(percentDecode(item.substr(0, eq), true),
                     eq == std::string::npos ? "" : percentDecode(item.substr(eq + 1), true));
    }
    from = to + 1;
  }
}

namespace {

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  // Text of blanks only must return here, as the substr below needs a valid start.
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::string unquote(std::string s) {
  s = trim(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// The value of `key` among "a; key=value; ..." parameters of a header.
std::string headerParam(const std::string& header, const std::string& key) {
  std::size_t from = 0;
  while (from < header.size()) {
    std::size_t to = header.find(';', from);
    if (to == std::string::npos) to = header.size();
    const std::string item = trim(header.substr(from, to - from));
    // Splits at the first "=", so the value may contain more of them. An item without one, such as
    // "form-data", is passed over, and the first matching key wins.
    const std::size_t eq = item.find('=');
    if (eq != std::string::npos && strcasecmp(trim(item.substr(0, eq)).c_str(), key.c_str()) == 0)
      return unquote(item.substr(eq + 1));
    from = to + 1;
  }
  return {};
}

}  // namespace

bool parseMultipart(httplib::Request& req) {
  const std::string boundary = headerParam(req.get_header_value("Content-Type"), "boundary");
  if (boundary.empty()) return false;
  const std::string& body = req.body;
  // The line break before a delimiter belongs to the delimiter, so it is part of the search text
  // and stays out of the content.
  const std::string dash = "--" + boundary, next = "\r\n" + dash;
  std::size_t pos = body.find(dash);
  if (pos == std::string::npos) return false;
  pos += dash.size();
  for (;;) {
    // Here pos stands just behind a delimiter: "--" closes the body, a line break opens another
    // part, and anything else is malformed.
    if (body.compare(pos, 2, "--") == 0) return true;
    if (body.compare(pos, 2, "\r\n") != 0) return false;
    pos += 2;
    const std::size_t headEnd = body.find("\r\n\r\n", pos);
    if (headEnd == std::string::npos) return false;
    httplib::MultipartFormData part;
    for (std::size_t line = pos; line < headEnd;) {
      std::size_t end = body.find("\r\n", line);
      // The last header line ends at headEnd itself; stepping two past it then ends the loop.
      if (end == std::string::npos || end > headEnd) end = headEnd;
      const std::string h = body.substr(line, end - line);
      const std::size_t colon = h.find(':');
      if (colon != std::string::npos) {
        const std::string name = trim(h.substr(0, colon)), value = trim(h.substr(colon + 1));
        if (strcasecmp(name.c_str(), "Content-Disposition") == 0) {
          part.name = headerParam(value, "name");
          part.filename = headerParam(value, "filename");
        } else if (strcasecmp(name.c_str(), "Content-Type") == 0) {
          part.content_type = value;
        }
      }
      line = end + 2;
    }
    pos = headEnd + 4;
    // With boundary "X", next is 5 bytes long. Content "hi" at 40 puts end at 42, and pos moves on
    // to 47, behind the delimiter.
    const std::size_t end = body.find(next, pos);
    if (end == std::string::npos || part.name.empty()) return false;
    part.content = body.substr(pos, end - pos);
    // The key is copied first because the emplace below moves part, and its name with it.
    std::string key = part.name;
    req.files.emplace(std::move(key), std::move(part));
    pos = end + next.size();
  }
}

}  // namespace sandbox
