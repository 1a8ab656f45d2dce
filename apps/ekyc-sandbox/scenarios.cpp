/*
 * Holds the sandbox's scripted data as constant tables and looks rows up by the text an applicant
 * typed. The three lookups scan their table from the top and hand out the first exact match. An
 * unmatched phone or ID number falls back to the first row, while an unknown staff code gives a
 * null pointer. Card offers have no lookup and are handed out whole. The tables are built on first
 * use and never change, so returned references and pointers stay valid until the program's statics
 * are destroyed.
 */
#include "scenarios.h"

namespace sandbox {

// clang-format off
const std::vector<PhoneScenario>& phoneScenarios() {
    // phone, register: status, code, message, sendsOtp, tokenWithoutOtp, phoneDB, phoneT24,
    //        confirmation: code, message, lastStep, type
    static const std::vector<PhoneScenario> rows = {
        // The first row is the default for every number not listed: a new applicant.
        {"0900000001", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "", "NORMAL"},
        {"0900000002", "SUCCESS", "LEAD-02", "Số giấy tờ đã được đăng ký với số điện thoại khác", false, false, "0987654321", "",
         "LEAD-00", "Xác thực OTP thành công", "", "NORMAL"},
        {"0900000003", "SUCCESS", "LEAD-03", "Quý khách đã được xác thực", false, true, "", "",
         "LEAD-00", "Xác thực OTP thành công", "", "NORMAL"},
        {"0900000004", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-04", "Quý khách đã sở hữu tài khoản Halvora Lumo", "", "NORMAL"},
        {"0900000005", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-05", "Quý khách đã là khách hàng của Halvora. Vui lòng tải ứng dụng Halvora LUMO để mở thêm tài khoản.", "", "NORMAL"},
        {"0900000006", "SUCCESS", "LEAD-06", "Hồ sơ của Quý khách đang được xử lý", false, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "", "NORMAL"},
        {"0900000007", "FAIL", "LEAD-07", "Số điện thoại đã đăng ký quá số lần cho phép trong ngày", false, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "", "NORMAL"},
        {"0900000008", "FAIL", "LEAD-08", "Hồ sơ của Quý khách đang tạm dừng, vui lòng liên hệ hotline 1800600900", false, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "", "NORMAL", true},
        {"0900000009", "SUCCESS", "LEAD-09", "Mã OTP đã được gửi tới số điện thoại đăng ký tại ngân hàng", true, false, "", "0912***678",
         "LEAD-00", "Xác thực OTP thành công", "", "NORMAL"},
        // Returning applicants: the OTP confirmation reports where they stopped.
        {"0911000100", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "1-1", "NORMAL"},
        {"0911000200", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "2-0", "NORMAL"},
        {"0911000300", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "3-0", "NORMAL"},
        {"0911000301", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "3-1", "NORMAL"},
        {"0911000302", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "3-2", "NORMAL"},
        {"0911000303", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "3-3", "NORMAL"},
        {"0911000304", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "3-4", "NORMAL"},
        {"0911000401", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "4-1", "NORMAL"},
        {"0911000402", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "4-2", "NORMAL"},
        {"0911000403", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "4-3", "NORMAL"},
        {"0911000500", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "5-0", "NORMAL"},
        {"0911000901", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "3-1", " special "},
        {"0911000902", "SUCCESS", "LEAD-01", "Mã OTP đã được gửi tới số điện thoại của Quý khách", true, false, "", "",
         "LEAD-00", "Xác thực OTP thành công", "4-2", "Special"},
    };
    // phoneScenario() falls back to the first row, so new rows go after it. A row that stops at
    // the type leaves refusalWithData at false; 0900000008 is the one row that adds true. The type
    // is kept as written: " special " and "Special" in the last two rows are different strings in
    // a plain comparison.
    return rows;
}

// Values are matched to the fields of ProfileScenario by position alone. Many neighbouring fields
// are plain const char*, so two swapped strings still compile and show up as a wrong reply. A new
// field at the end of the struct with a default value, as livenessRefusesOnce has, leaves the
// existing rows intact.
const std::vector<ProfileScenario>& profileScenarios() {
    // Addresses use province / district / ward codes of data/provinces.json.
    static const std::vector<ProfileScenario> rows = {
        // Default: card wanted not yet answered, user name is the phone number, three card offers.
        {"001099000001", "NGUYỄN VĂN AN", "15/03/1990", "0", "15/03/2030", "20/04/2021",
         "Cục Cảnh sát quản lý hành chính về trật tự xã hội", "an.nguyen@example.vn", "false",
         "01", "001", "00101", "12 Phó Đức Chính", "01", "001", "00101", "12 Phó Đức Chính", true, "SALARY",
         false, "", "", "", -1, -1, 3,
         "", "", "", "", "new_back", "", ""},
        // Current address differs; an online-banking user name exists; card wanted, virtual card unanswered; one offer.
        {"001099000002", "TRẦN THỊ BÌNH", "02/09/1988", "1", "02/09/2028", "11/06/2021",
         "Cục Cảnh sát quản lý hành chính về trật tự xã hội", "binh.tran@example.vn", "TRUE",
         "79", "760", "76003", "45 Lê Thánh Tôn", "79", "765", "76517", "208 Nguyễn Hữu Cảnh", false, "",
         true, "binhtran88", "", "", 1, -1, 1,
         "", "", "", "", "new_back", "", ""},
        // Staff code 19655 with an introducer; no card wanted.
        {"001099000003", "LÊ HOÀNG CƯỜNG", "30/12/1995", "0", "30/12/2035", "05/01/2022",
         "Cục Cảnh sát quản lý hành chính về trật tự xã hội", "cuong.le@example.vn", "false",
         "48", "492", "49203", "78 Bạch Đằng", "48", "493", "49304", "15 Võ Văn Kiệt", true, "NATIONAL_PAYMENT",
         false, "", "19655", "HV20241", 0, 0, 3,
         "", "", "", "", "new_back", "", ""},
        // Staff code close to 19655 (not the special one); card and virtual card wanted.
        {"001099000004", "PHẠM THU DUNG", "08/08/1992", "1", "08/08/2032", "14/02/2022",
         "Cục Cảnh sát quản lý hành chính về trật tự xã hội", "dung.pham@example.vn", "false",
         "01", "005", "00505", "36 Trần Thái Tông", "01", "005", "00505", "36 Trần Thái Tông", true, "CASH_FLOW",
         false, "", "19656", "HV20241", 1, 1, 3,
         "", "", "", "", "new_back", "", ""},
        // Upload refusals.
        {"001099000011", "ĐỖ MINH ĐỨC", "21/07/1991", "0", "21/07/2031", "09/09/2021",
         "Cục Cảnh sát quản lý hành chính về trật tự xã hội", "duc.do@example.vn", "false",
         "01", "001", "00107", "3 Quán Thánh", "01", "001", "00107", "3 Quán Thánh", true, "OTHER",
         false, "", "", "", -1, -1, 3,
         "FAIL", "Ảnh mặt trước giấy tờ không hợp lệ, vui lòng chụp lại", "", "", "new_back", "", ""},
        {"001099000012", "VŨ THỊ HÀ", "11/11/1993", "1", "11/11/2033", "09/09/2021",
         "Cục Cảnh sát quản lý hành chính về trật tự xã hội", "ha.vu@example.vn", "false",
         "01", "001", "00107", "5 Quán Thánh", "01", "001", "00107", "5 Quán Thánh", true, "OTHER",
         false, "", "", "", -1, -1, 3,
         "fail", "Không đọc được thông tin trên giấy tờ", "", "", "new_back", "", ""},
        {"001099000013", "HOÀNG VĂN KHẢI", "04/04/1989", "0", "04/04/2029", "09/09/2021",
         "Cục Cảnh sát quản lý hành chính về trật tự xã hội", "khai.hoang@example.vn", "false",
         "01", "001", "00107", "7 Quán Thánh", "01", "001", "00107", "7 Quán Thánh", true, "OTHER",
         false, "", "", "", -1, -1, 3,
         "", "", "FAIL", "Mặt sau không khớp với mặt trước giấy tờ", "new_back", "", ""},
        {"001099000014", "NGÔ THỊ LAN", "19/05/1994", "1", "19/05/2034", "09/09/2021",
         "Cục Cảnh sát quản lý hành chính về trật tự xã hội", "lan.ngo@example.vn", "false",
         "01", "001", "00107", "9 Quán Thánh", "01", "001", "00107", "9 Quán Thánh", true, "OTHER",
         false, "", "", "", -1, -1, 3,
         "", "", "fail", "Ảnh mặt sau bị mờ", "new_back", "", ""},
        {"001099000016", "BÙI QUANG MINH", "27/02/1990", "0", "27/02/2030", "09/09/2021",
         "Cục Cảnh sát quản lý hành chính về trật tự xã hội", "minh.bui@example.vn", "false",
         "01", "001", "00107", "11 Quán Thánh", "01", "001", "00107", "11 Quán Thánh", true, "OTHER",
         false, "", "", "", -1, -1, 3,
         "", "", "", "", "new_back", "FAIL", "Khuôn mặt không khớp với ảnh trên giấy tờ"},
        {"001099000017", "LÝ THỊ NGỌC", "12/12/1993", "1", "12/12/2033", "09/09/2021",
         "Cục Cảnh sát quản lý hành chính về trật tự xã hội", "ngoc.ly@example.vn", "false",
         "01", "001", "00107", "13 Quán Thánh", "01", "001", "00107", "13 Quán Thánh", true, "OTHER",
         false, "", "", "", -1, -1, 3,
         "", "", "", "", "new_back", "FAIL", "Khuôn mặt không khớp với ảnh trên giấy tờ", true},
        // An old nine-digit identity card: its back carries no expiry date.
        {"012345678", "ĐẶNG VĂN NAM", "01/01/1980", "0", "", "12/10/2012",
         "Công an TP Hà Nội", "nam.dang@example.vn", "false",
         "01", "002", "00215", "18 Tràng Tiền", "01", "002", "00215", "18 Tràng Tiền", true, "OTHER",
         false, "", "", "", -1, -1, 3,
         "", "", "", "", "old_back", "", ""},
    };
    // The card columns have three states: 001099000002 has 1, -1, 1, which means card wanted,
    // virtual card unanswered, one offer. Read as a bool, the -1 would count as yes. Refusals are
    // spelled both "FAIL" and "fail", so a case-sensitive check would miss 001099000012 and
    // 001099000014. 001099000016 and 001099000017 hold the same liveness refusal, and the trailing
    // true limits the latter to the first video.
    return rows;
}

// Staff table, searched by exact code. It has no default row, so the order of the rows does not
// affect a lookup as long as no code occurs twice.
const std::vector<StaffScenario>& staffScenarios() {
    // Profiles refer to these codes: 001099000003 uses 19655 and 001099000004 uses 19656, both
    // with introducer HV20241. Without those rows, staffScenario() would return null for codes
    // that an applicant's own record supplies.
    static const std::vector<StaffScenario> rows = {
        {"1234", "Nguyễn Thị Hồng Nhung", "Miền Bắc", "Chi nhánh Ba Đình"},
        {"19655", "Trần Quốc Tuấn", "Miền Bắc", "Hội sở"},
        {"19656", "Lý Thu Trang", "Miền Bắc", "Chi nhánh Cầu Giấy"},
        {"HV001", "Phan Minh Khoa", "Miền Nam", "Chi nhánh Sài Gòn"},
        {"HV20241", "Võ Thanh Tâm", "Miền Trung", "Chi nhánh Đà Nẵng"},
    };
    // A function-local static is initialised once even when several threads make the first call
    // together, and it is const from then on, so readers need no lock.
    return rows;
}

// The order counts, because the first row is the default offer. A profile gets 1 or 3 offers, so
// the larger count relies on all three rows being here.
const std::vector<CardOffer>& cardOffers() {
    // Each offer has a list of feature groups, a heading paired with its lines, and then a
    // separate list of description lines. The first two offers have two groups and the third has
    // one, so loop over features and do not index a second group.
    static const std::vector<CardOffer> rows = {
        {"LUMO_DEBIT", "Thẻ ghi nợ quốc tế Halvora LUMO", "Miễn phí phát hành", "card_lumo.png",
         {{"Tiện ích", {"Hoàn tiền 0,3% cho mọi giao dịch", "Rút tiền miễn phí tại mọi ATM của Halvora"}},
          {"Phí", {"Miễn phí phát hành", "Miễn phí thường niên năm đầu"}}},
         {"Hạn mức rút tiền 50.000.000 VND/ngày"}},
        {"PLATINUM_DEBIT", "Thẻ ghi nợ Halvora Platinum", "Đặc quyền phòng chờ sân bay", "card_platinum.png",
         {{"Tiện ích", {"Miễn phí 2 lượt phòng chờ sân bay mỗi năm", "Bảo hiểm du lịch toàn cầu"}},
          {"Phí", {"Phí thường niên 299.000 VND"}}},
         {"Hạn mức rút tiền 100.000.000 VND/ngày"}},
        {"NAPAS_DEBIT", "Thẻ ghi nợ nội địa Halvora Napas", "Thanh toán trong nước", "card_napas.png",
         {{"Tiện ích", {"Thanh toán tại hơn 500.000 điểm chấp nhận thẻ", "Rút tiền tại mọi ATM trong nước"}}},
         {"Hạn mức rút tiền 30.000.000 VND/ngày"}},
    };
    return rows;
}
// clang-format on

const PhoneScenario& phoneScenario(const std::string& phone) {
  // r must refer to the table's own element, as a reference to a copy would dangle after the
  // return. The match is exact: "0900000002" finds the LEAD-02 row, while the same digits with a
  // space or a country prefix match nothing.
  for (const auto& r : phoneScenarios())
    if (phone == r.phone) return r;
  // front() needs a table that is not empty. The row keeps its own phone value: 0999999999 yields
  // the row of 0900000001, so a caller that echoes the typed number must use its argument.
  return phoneScenarios().front();
}

// Finds the applicant's record for an ID number. The number is compared as text, so leading zeros
// count: "12345678" does not find 012345678 and gets the default record.
const ProfileScenario& profileScenario(const std::string& pid) {
  for (const auto& r : profileScenarios())
    if (pid == r.pid) return r;
  // An unlisted number takes over the whole default record, its pid 001099000001 included, and the
  // result does not tell whether a row matched.
  return profileScenarios().front();
}

// Returns a pointer because a code may be unknown, and the caller must check for null before using
// it. The row still belongs to the table. Codes are case-sensitive: "HV001" is found, "hv001" is
// not.
const StaffScenario* staffScenario(const std::string& code) {
  for (const auto& r : staffScenarios())
    if (code == r.code) return &r;
  return nullptr;
}

}  // namespace sandbox
