<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="vi">
<context>
    <name>CardVerdict</name>
    <message>
        <source>Mặt trước CCCD hợp lệ</source>
        <translation>Front of the citizen ID card accepted</translation>
    </message>
    <message>
        <source>Mặt sau CCCD hợp lệ</source>
        <translation>Back of the citizen ID card accepted</translation>
    </message>
    <message>
        <source>Mặt trước CMND hợp lệ</source>
        <translation>Front of the ID card accepted</translation>
    </message>
    <message>
        <source>Mặt sau CMND hợp lệ</source>
        <translation>Back of the ID card accepted</translation>
    </message>
    <message>
        <source>Mặt trước CCCD găn chíp hợp lệ</source>
        <translation>Front of the chip ID card accepted</translation>
    </message>
    <message>
        <source>Mặt sau CCCD găn chíp hợp lệ</source>
        <translation>Back of the chip ID card accepted</translation>
    </message>
    <message>
        <source>Hộ chiếu hợp lệ</source>
        <translation>Passport accepted</translation>
    </message>
    <message>
        <source>Hãy sử dụng đúng mặt giấy tờ tùy thân</source>
        <translation>Please show the requested side of your ID document</translation>
    </message>
    <message>
        <source>Vui lòng đưa giấy tờ tùy thân vào khung</source>
        <translation>Please place your ID document inside the frame</translation>
    </message>
    <message>
        <source>Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin</source>
        <translation>Avoid glare on the document and keep every detail uncovered</translation>
    </message>
</context>
<context>
    <name>DetailHalvoraLUMO</name>
    <message>
        <source>Gói dịch vụ Halvora LUMO</source>
        <translation>Halvora LUMO service package</translation>
    </message>
    <message>
        <source>Hạn mức giao dịch</source>
        <translation>Transaction limit</translation>
    </message>
    <message>
        <source>Nhận tiền và gửi vào tài khoản và gửi tiết kiệm: Không giới hạn</source>
        <translation>Receiving money, deposits to the account and savings deposits: no limit</translation>
    </message>
    <message>
        <source>Chuyển khoản hoặc thanh toán: Tối đa 50 triệu đồng/ lần/ngày và tối đa 100 triệu đồng/ tháng</source>
        <translation>Transfers or payments: up to 50 million VND per transaction per day and up to 100 million VND per month</translation>
    </message>
    <message>
        <source>Nếu có nhu cầu tăng hạn mức giao dịch, Quý khách vui lòng tới chi nhánh Halvora</source>
        <translation>To raise your transaction limit, please visit a Halvora branch</translation>
    </message>
    <message>
        <source>Miễn phí duy trì dịch vụ</source>
        <translation>No service maintenance fee</translation>
    </message>
    <message>
        <source>Miễn phí chuyển khoản và giao dịch</source>
        <translation>No fees for transfers and transactions</translation>
    </message>
    <message>
        <source>Miễn phí nhận OTP và Biến động số dư qua ứng dụng Halvora LUMO</source>
        <translation>One-time passwords and balance alerts in the Halvora LUMO app free of charge</translation>
    </message>
</context>
<context>
    <name>EKycAccountList</name>
    <message>
        <source>Số tài khoản</source>
        <translation>Account number</translation>
    </message>
    <message>
        <source>Phí đăng ký</source>
        <translation>Fee</translation>
    </message>
    <message>
        <source>Lựa chọn</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>Chọn</source>
        <translation>Choose</translation>
    </message>
</context>
<context>
    <name>EKycAccountListButton</name>
    <message>
        <source>Chọn</source>
        <translation>Choose</translation>
    </message>
</context>
<context>
    <name>EKycBanner</name>
    <message>
        <source>Halvora</source>
        <translation>Halvora</translation>
    </message>
</context>
<context>
    <name>EKycCardPicture</name>
    <message>
        <source>Không tải được ảnh thẻ</source>
        <translation>The card picture could not be loaded</translation>
    </message>
</context>
<context>
    <name>EKycChecksUnavailable</name>
    <message>
        <source>Không kiểm tra được trên thiết bị này, vui lòng thử lại sau</source>
        <translation>The checks cannot run on this device, please try again later</translation>
    </message>
    <message>
        <source>Quay lại</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>EKycChooseAddress</name>
    <message>
        <source>Tỉnh/ Thành phố</source>
        <translation>Province/ City</translation>
    </message>
    <message>
        <source>Quận huyện</source>
        <translation>District</translation>
    </message>
    <message>
        <source>Phường xã</source>
        <translation>Ward</translation>
    </message>
    <message>
        <source>Địa chỉ chi tiết</source>
        <translation>Street address</translation>
    </message>
    <message>
        <source>Nhập địa chỉ chi tiết</source>
        <translation>Enter your street address</translation>
    </message>
</context>
<context>
    <name>EKycChooseAddressLoading</name>
    <message>
        <source>Tỉnh/ Thành phố</source>
        <translation>Province/ City</translation>
    </message>
    <message>
        <source>Đang tải ...</source>
        <translation>Loading ...</translation>
    </message>
    <message>
        <source>Quận huyện</source>
        <translation>District</translation>
    </message>
    <message>
        <source>Phường xã</source>
        <translation>Ward</translation>
    </message>
    <message>
        <source>Địa chỉ chi tiết</source>
        <translation>Street address</translation>
    </message>
    <message>
        <source>Đang tải...</source>
        <translation>Loading...</translation>
    </message>
</context>
<context>
    <name>EKycChooseBranch</name>
    <message>
        <source>Tỉnh/ Thành phố</source>
        <translation>Province/ City</translation>
    </message>
    <message>
        <source>Quận huyện</source>
        <translation>District</translation>
    </message>
    <message>
        <source>Chi nhánh</source>
        <translation>Branch</translation>
    </message>
    <message>
        <source>Địa chỉ chi tiết</source>
        <translation>Street address</translation>
    </message>
</context>
<context>
    <name>EKycChooseErrorLine</name>
    <message>
        <source>Vui lòng nhập trường này</source>
        <translation>Please fill in this field</translation>
    </message>
</context>
<context>
    <name>EKycContract</name>
    <message>
        <source>Thông tin hợp đồng</source>
        <translation>Contract details</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;open&quot;&gt;Mở hợp đồng trong trình duyệt&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;open&quot;&gt;Open the contract in the browser&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Đồng ý</source>
        <translation>I agree</translation>
    </message>
    <message>
        <source>Đang tải hợp đồng...</source>
        <translation>Loading the contract...</translation>
    </message>
</context>
<context>
    <name>EKycDetailButton</name>
    <message>
        <source>Chi tiết</source>
        <translation>Details</translation>
    </message>
</context>
<context>
    <name>EKycEditTextPhoneNumber</name>
    <message>
        <source>Còn lại %1/10 số</source>
        <translation>%1/10 digits left</translation>
    </message>
    <message>
        <source>Nhập số điện thoại</source>
        <translation>Enter your mobile number</translation>
    </message>
</context>
<context>
    <name>EKycFeeSchedule</name>
    <message>
        <source>Mở tài khoản thanh toán</source>
        <translation>Opening a current account</translation>
    </message>
    <message>
        <source>Miễn phí</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>Phí quản lý tài khoản/tháng</source>
        <translation>Account management fee/month</translation>
    </message>
    <message>
        <source>11.000 VND</source>
        <translation>11.000 VND</translation>
    </message>
    <message>
        <source>Chuyển khoản trong hệ thống</source>
        <translation>Transfers within Halvora</translation>
    </message>
    <message>
        <source>5.500 VND</source>
        <translation>5.500 VND</translation>
    </message>
    <message>
        <source>Chuyển khoản liên ngân hàng</source>
        <translation>Transfers to other banks</translation>
    </message>
    <message>
        <source>Đóng tài khoản</source>
        <translation>Closing the account</translation>
    </message>
    <message>
        <source>55.000 VND</source>
        <translation>55.000 VND</translation>
    </message>
    <message>
        <source>Dịch vụ</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Tại quầy</source>
        <translation>At the branch</translation>
    </message>
    <message>
        <source>Trực tuyến</source>
        <translation>Online</translation>
    </message>
</context>
<context>
    <name>EKycLabelInfoCMND</name>
    <message>
        <source>Nơi cấp</source>
        <translation>Place of issue</translation>
    </message>
</context>
<context>
    <name>EKycOpenVirtualCard</name>
    <message>
        <source>Tôi muốn nhận thêm thẻ phi vật lý (Thẻ ảo) không?</source>
        <translation>Would you also like a virtual card?</translation>
    </message>
    <message>
        <source>Có</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Không</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Lựa chọn câu hỏi bảo mật</source>
        <translation>Choose a security question</translation>
    </message>
    <message>
        <source>Nhập câu trả lời</source>
        <translation>Enter your answer</translation>
    </message>
    <message>
        <source>Nhập thông tin</source>
        <translation>Enter your answer</translation>
    </message>
</context>
<context>
    <name>EKycOtp</name>
    <message>
        <source>Vui lòng xác nhận mã OTP</source>
        <translation>Please enter your one-time password</translation>
    </message>
    <message>
        <source>Mã OTP sẽ hết hạn sau</source>
        <translation>The one-time password expires in</translation>
    </message>
    <message>
        <source>giây</source>
        <translation>seconds</translation>
    </message>
    <message>
        <source>Gửi lại mã OTP</source>
        <translation>Send a new one-time password</translation>
    </message>
    <message>
        <source>Quay lại</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Tiếp tục</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>EKycSearchableList</name>
    <message>
        <source>Quay lại</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Tím kiếm</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>EKycStepFourConfirm</name>
    <message>
        <source>Xác nhận thông tin</source>
        <translation>Confirm your details</translation>
    </message>
    <message>
        <source>Tôi xác nhận</source>
        <translation>I confirm that</translation>
    </message>
    <message>
        <source> Tôi là người duy nhất kiểm soát các hoạt động và hưởng lợi từ tài khoản</source>
        <translation> I am the only person who controls and benefits from the account</translation>
    </message>
    <message>
        <source> Đã đọc và đồng ý với các Điều kiện giao dịch chung về&lt;a href=&quot;account&quot;&gt; Tài khoản thanh toán&lt;/a&gt;, &lt;a href=&quot;debitCard&quot;&gt; Thẻ ghi nợ&lt;/a&gt; và &lt;a href=&quot;ebanking&quot;&gt; Dịch vụ ngân hàng điện tử&lt;/a&gt;</source>
        <translation> I have read and accept the General Terms and Conditions for the&lt;a href=&quot;account&quot;&gt; current account&lt;/a&gt;, the&lt;a href=&quot;debitCard&quot;&gt; debit card&lt;/a&gt; and&lt;a href=&quot;ebanking&quot;&gt; online banking&lt;/a&gt;</translation>
    </message>
    <message>
        <source> Đã đọc và đồng ý với các nội dung&lt;a href=&quot;contract&quot;&gt; Giấy đăng ký kiêm hợp đồng&lt;/a&gt;. Bằng việc bấm Xác nhận Tôi đồng ý với các nội dung nêu trên</source>
        <translation> I have read and accept the&lt;a href=&quot;contract&quot;&gt; application form and contract&lt;/a&gt;. By tapping Confirm I agree to all of the above</translation>
    </message>
    <message>
        <source>Xác nhận</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Hủy</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>EKycStepFourPointOne</name>
    <message>
        <source>4.1   Thông tin bổ sung</source>
        <translation>4.1   Additional information</translation>
    </message>
    <message>
        <source>I. Thông tin bổ sung</source>
        <translation>I. Additional information</translation>
    </message>
    <message>
        <source>Giới tính</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>Nam   </source>
        <translation>Male   </translation>
    </message>
    <message>
        <source>Nữ</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>Vui lòng nhập trường này</source>
        <translation>Please fill in this field</translation>
    </message>
    <message>
        <source>Là công dân Hoa Kỳ, có thẻ thường trú nhân tại Hoa Kỳ (Thẻ Xanh) hoặc là cá nhân cư trú tại Hoa Kỳ?</source>
        <translation>Are you a US citizen, a US permanent resident (Green Card holder) or resident in the US?</translation>
    </message>
    <message>
        <source>Không</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Có</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>II. Thông tin địa chỉ</source>
        <translation>II. Addresses</translation>
    </message>
    <message>
        <source>1. Địa chỉ thường trú</source>
        <translation>1. Permanent address</translation>
    </message>
    <message>
        <source>2. Địa chỉ nơi ở hiện tại</source>
        <translation>2. Current address</translation>
    </message>
    <message>
        <source>Sử dụng địa chỉ thường trú làm địa chỉ hiện tại</source>
        <translation>My current address is my permanent address</translation>
    </message>
    <message>
        <source>III. Thông tin giao dịch</source>
        <translation>III. Account use</translation>
    </message>
    <message>
        <source>Mục đích sử dụng tài khoản Halvora</source>
        <translation>Purpose of your Halvora account</translation>
    </message>
    <message>
        <source>Tiếp tục</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>EKycStepFourPointTwo</name>
    <message>
        <source>4.2   Xác nhận dịch vụ</source>
        <translation>4.2   Confirm your services</translation>
    </message>
    <message>
        <source>TÀI KHOẢN THANH TOÁN</source>
        <translation>CURRENT ACCOUNT</translation>
    </message>
    <message>
        <source>Số tài khoản:</source>
        <translation>Account number:</translation>
    </message>
    <message>
        <source>Phí mở tài khoản số đẹp:
(đã bao gồm VAT)</source>
        <translation>Special number fee:
(VAT included)</translation>
    </message>
    <message>
        <source>Phí duy trì tài khoản:</source>
        <translation>Account maintenance fee:</translation>
    </message>
    <message>
        <source>Miễn phí trong năm đầu tiên</source>
        <translation>Free for the first year</translation>
    </message>
    <message>
        <source>NGÂN HÀNG SỐ HALVORA LUMO</source>
        <translation>HALVORA LUMO DIGITAL BANKING</translation>
    </message>
    <message>
        <source>Tên đăng nhập Halvora LUMO</source>
        <translation>Halvora LUMO user name</translation>
    </message>
    <message>
        <source>Vui lòng nhập tên đăng nhập Halvora LUMO</source>
        <translation>Please enter a Halvora LUMO user name</translation>
    </message>
    <message>
        <source>Phương thức nhập OTP</source>
        <translation>One-time password method</translation>
    </message>
    <message>
        <source>Gói dịch vụ</source>
        <translation>Service package</translation>
    </message>
    <message>
        <source>Email đăng ký dịch vụ</source>
        <translation>E-mail for the service</translation>
    </message>
    <message>
        <source>Vui lòng nhập email để nhận thông tin giao dịch</source>
        <translation>Please enter the e-mail address for transaction notices</translation>
    </message>
    <message>
        <source>THẺ RÚT TIỀN VÀ THANH TOÁN QUỐC TẾ</source>
        <translation>INTERNATIONAL DEBIT CARD</translation>
    </message>
    <message>
        <source>Tôi muốn mở thẻ rút tiền và thanh toán</source>
        <translation>I would like a debit card</translation>
    </message>
    <message>
        <source>Có</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Không</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Tên in trên thẻ:</source>
        <translation>Name on the card:</translation>
    </message>
    <message>
        <source>Lựa chọn địa chỉ nhận thẻ</source>
        <translation>Where to receive the card</translation>
    </message>
    <message>
        <source> (Miễn phí vận chuyển)</source>
        <translation> (free delivery)</translation>
    </message>
    <message>
        <source>Tôi muốn nhận thẻ tại</source>
        <translation>I would like to receive the card</translation>
    </message>
    <message>
        <source>Tại địa chỉ hiện tại</source>
        <translation>At my current address</translation>
    </message>
    <message>
        <source>Tại chi nhánh</source>
        <translation>At a branch</translation>
    </message>
    <message>
        <source>Lựa chọn chi nhánh thuận tiện giao dịch</source>
        <translation>Choose the branch most convenient for you</translation>
    </message>
    <message>
        <source>Nhập mã người giới thiệu</source>
        <translation>Enter the referral code</translation>
    </message>
    <message>
        <source>Tiếp tục</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>EKycStepFourTitleWithCard</name>
    <message>
        <source>Thông tin kích hoạt thẻ</source>
        <translation>Card activation details</translation>
    </message>
</context>
<context>
    <name>EKycStepFourTitleWithPerson</name>
    <message>
        <source>NGƯỜI GIỚI THIỆU</source>
        <translation>REFERRER</translation>
    </message>
</context>
<context>
    <name>EKycStepIndicator</name>
    <message>
        <source>Bước 1: Thông tin cơ bản</source>
        <translation>Step 1: Basic information</translation>
    </message>
    <message>
        <source>Bước 2: Chọn số tài khoản mong muốn</source>
        <translation>Step 2: Choose your account number</translation>
    </message>
    <message>
        <source>Bước 3: Chụp CMND/ CCCD và quay video</source>
        <translation>Step 3: ID card photos and video</translation>
    </message>
    <message>
        <source>Bước 4: Thông tin bổ sung và dịch vụ</source>
        <translation>Step 4: Additional information and services</translation>
    </message>
    <message>
        <source>Thành công</source>
        <translation>Success</translation>
    </message>
</context>
<context>
    <name>EKycStepOne</name>
    <message>
        <source>Nhập số CMND / CCCD</source>
        <translation>Enter your ID card number</translation>
    </message>
    <message>
        <source>Vui lòng nhập số CMND/ CCCD  9 hoặc 12 ký tự</source>
        <translation>Please enter your ID card number, 9 or 12 digits</translation>
    </message>
    <message>
        <source>Tiếp tục</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>EKycStepThree</name>
    <message>
        <source>Để thông tin nhận diện được chính xác bạn vui lòng đảm bảo</source>
        <translation>For a correct identification, please make sure that</translation>
    </message>
    <message>
        <source>• Không sử dụng CMND/CCCD giả mạo, không chính chủ. Khách hàng chịu hoàn toàn trách nhiệm trước pháp luật về hình ảnh CMND/CCCD và các thông tin đã cung cấp.</source>
        <translation>• You use your own, genuine ID card. You are fully liable under the law for the ID card images and the details you provide.</translation>
    </message>
    <message>
        <source>• Không được cho thuê, cho mượn tài khoản/thẻ ghi nợ, hoặc sử dụng tài khoản/thẻ ghi nợ của mình để thực hiện các giao dịch bất hợp pháp.</source>
        <translation>• You do not rent out or lend your account or debit card, nor use them for unlawful transactions.</translation>
    </message>
    <message>
        <source>• Không được sử dụng tài khoản thanh toán/thẻ ghi nợ để thực hiện các giao dịch nhằm mục đích rửa tiền, tài trợ khủng bố, lừa đảo, gian lận hoặc các hành vi vi phạm pháp luật khác. Đồng thời, Quý khách đảm bảo tuân thủ đầy đủ các trách nhiệm, nghĩa vụ theo Hợp đồng mở và sử dụng TKTT ký kết với Halvora, bao gồm&lt;a href=&quot;conditions&quot;&gt;&lt;u&gt; Điều kiện giao dịch chung &lt;/u&gt;&lt;/a&gt;</source>
        <translation>• You do not use your current account or debit card for money laundering, terrorist financing, scams, fraud or any other unlawful purpose. You also meet every duty of your current account contract with Halvora, including the&lt;a href=&quot;conditions&quot;&gt;&lt;u&gt; General Terms and Conditions &lt;/u&gt;&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Nhấn &lt;b&gt;Bắt đầu&lt;/b&gt; thực hiện việc xác thực thông tin</source>
        <translation>Tap &lt;b&gt;Start&lt;/b&gt; to verify your identity</translation>
    </message>
    <message>
        <source>Bắt đầu</source>
        <translation>Start</translation>
    </message>
</context>
<context>
    <name>EKycStepThreeBackCameraReview</name>
    <message>
        <source>Xác nhận thông tin mặt sau CMND/ CCCD</source>
        <translation>Check the details of the back of your ID card</translation>
    </message>
    <message>
        <source>Ngày cấp</source>
        <translation>Date of issue</translation>
    </message>
    <message>
        <source>Ngày hết hạn</source>
        <translation>Expiry date</translation>
    </message>
</context>
<context>
    <name>EKycStepThreeCardCamera</name>
    <message>
        <source>3.2   Chụp mặt sau CMND/ CCCD</source>
        <translation>3.2   Photo of the back of your ID card</translation>
    </message>
    <message>
        <source>3.1   Chụp mặt trước CMND/ CCCD</source>
        <translation>3.1   Photo of the front of your ID card</translation>
    </message>
    <message>
        <source>Đưa mặt sau CMND/ CCCD của bạn lên trước camera và bấm chụp</source>
        <translation>Hold the back of your ID card in front of the camera and take the photo</translation>
    </message>
    <message>
        <source>Đưa mặt trước CMND/ CCCD của bạn lên trước camera và bấm chụp</source>
        <translation>Hold the front of your ID card in front of the camera and take the photo</translation>
    </message>
</context>
<context>
    <name>EKycStepThreeCardReview</name>
    <message>
        <source>Vui lòng xác nhận để đảm bảo thông tin chính xác</source>
        <translation>Please confirm that these details are correct</translation>
    </message>
    <message>
        <source>Chụp lại</source>
        <translation>Retake</translation>
    </message>
    <message>
        <source>Tiếp tục</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>EKycStepThreeFrontCameraReview</name>
    <message>
        <source>Xác nhận thông tin mặt trước CMND/ CCCD</source>
        <translation>Check the details of the front of your ID card</translation>
    </message>
    <message>
        <source>Họ và tên</source>
        <translation>Full name</translation>
    </message>
    <message>
        <source>Số CMND/ CCCD</source>
        <translation>ID card number</translation>
    </message>
    <message>
        <source>Ngày sinh</source>
        <translation>Date of birth</translation>
    </message>
</context>
<context>
    <name>EKycStepThreeLivenessInstruction</name>
    <message>
        <source>3.3   Quay Video</source>
        <translation>3.3   Video</translation>
    </message>
    <message>
        <source>Để thông tin nhận diện được chính xác bạn vui lòng đảm bảo</source>
        <translation>For a correct identification, please make sure that</translation>
    </message>
    <message>
        <source>1. Nhìn thẳng camera và cử động nhẹ
2. Không đeo kính, khẩu trang để đạt kết quả tốt nhất</source>
        <translation>1. Look straight into the camera and move slightly
2. For the best result, take off glasses and face masks</translation>
    </message>
    <message>
        <source>Nhấn &lt;b&gt;Bắt đầu&lt;/b&gt; thực hiện việc xác thực thông tin</source>
        <translation>Tap &lt;b&gt;Start&lt;/b&gt; to verify your identity</translation>
    </message>
    <message>
        <source>Bắt đầu</source>
        <translation>Start</translation>
    </message>
</context>
<context>
    <name>EKycStepTwo</name>
    <message>
        <source>Halvora tặng bạn 1 số tài khoản như ý: số ngày sinh nhật, số điện thoại</source>
        <translation>Halvora gives you the account number you want: your birthday or your phone number</translation>
    </message>
    <message>
        <source>Chi tiết biểu phí</source>
        <translation>Fee schedule</translation>
    </message>
    <message>
        <source>Tôi muốn chọn số điện thoại làm số tài khoản</source>
        <translation>I want my phone number as my account number</translation>
    </message>
    <message>
        <source>Chọn đuôi số tài khoản mong muốn</source>
        <translation>Choose the last digits of your account number</translation>
    </message>
    <message>
        <source>Ví dụ: 686868</source>
        <translation>For example: 686868</translation>
    </message>
    <message>
        <source>Nhập dãy số từ 3 đến 15 ký tự </source>
        <translation>Enter 3 to 15 digits </translation>
    </message>
    <message>
        <source>Chọn độ dài số tài khoản</source>
        <translation>Choose the account number length</translation>
    </message>
    <message>
        <source>Tiếp tục</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Tìm kiếm</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Tôi không muốn sử dụng số đẹp</source>
        <translation>I do not want a special number</translation>
    </message>
</context>
<context>
    <name>EKycSuccess</name>
    <message>
        <source>Đăng ký thành công</source>
        <translation>Application complete</translation>
    </message>
    <message>
        <source>Thông tin về hợp đồng đã được gửi tới email của bạn</source>
        <translation>Your contract details have been sent to your e-mail</translation>
    </message>
    <message>
        <source>Lưu ý: Tài khoản số đẹp, dịch vụ ngân hàng điện tử chỉ được mở và kích hoạt sau khi quý khách đăng ký và thanh toán đầy đủ phí mở tài khoản số đẹp.&lt;a href=&quot;tutorial&quot;&gt; Xem hướng dẫn&lt;/a&gt;</source>
        <translation>Note: a special-number account and online banking are opened and activated only once you have registered and paid the special number fee in full.&lt;a href=&quot;tutorial&quot;&gt; See the guide&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Đăng nhập Halvora LUMO</source>
        <translation>Sign in to Halvora LUMO</translation>
    </message>
</context>
<context>
    <name>FeeDetailModal</name>
    <message>
        <source>Đóng</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Gói</source>
        <translation>Package</translation>
    </message>
    <message>
        <source>Phí đăng ký</source>
        <translation>Fee</translation>
    </message>
    <message>
        <source>Ví dụ</source>
        <translation>Examples</translation>
    </message>
</context>
<context>
    <name>RouteErrorPage</name>
    <message>
        <source>Không mở được màn hình này, vui lòng thử lại sau</source>
        <translation>This screen could not be opened, please try again later</translation>
    </message>
    <message>
        <source>Quay lại</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>ekyc::AddressPicker</name>
    <message>
        <source>Chọn ...</source>
        <translation>Choose ...</translation>
    </message>
</context>
<context>
    <name>ekyc::ApiHelper</name>
    <message>
        <source>Đã có lỗi xảy ra vui lòng thử lại sau</source>
        <translation>Something went wrong, please try again later</translation>
    </message>
</context>
<context>
    <name>ekyc::EKycOTPNotifier</name>
    <message>
        <source>Thông báo</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Quý khách đã sở hữu tài khoản Halvora Lumo, vui lòng đăng nhập Halvora Lumo để thực hiện mở tài khoản mới.</source>
        <translation>You already have a Halvora Lumo account. Please sign in to Halvora Lumo to open a new account.</translation>
    </message>
    <message>
        <source>Trường hợp quên thông tin, Quý khách vui lòng liên hệ hotline 1800600900 hoặc ra chi nhánh gần nhất để được hỗ trợ.</source>
        <translation>If you have forgotten your sign-in details, please call our hotline 1800600900 or visit your nearest branch.</translation>
    </message>
    <message>
        <source>Đồng ý</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Mã OTP phải có độ dài 6 ký tự.</source>
        <translation>The one-time password has 6 digits.</translation>
    </message>
    <message>
        <source>Có lỗi xảy ra, vui lòng thử lại sau</source>
        <translation>Something went wrong, please try again later</translation>
    </message>
    <message>
        <source>Lỗi không tìm thấy Halvora LUMO</source>
        <translation>Halvora LUMO could not be found</translation>
    </message>
</context>
<context>
    <name>ekyc::EKycStepFourNotifier</name>
    <message>
        <source>Mã DAO Không chính xác</source>
        <translation>The referral code is not valid</translation>
    </message>
    <message>
        <source>Vui lòng nhập địa chỉ email</source>
        <translation>Please enter your e-mail address</translation>
    </message>
    <message>
        <source>Địa chỉ email không hợp lệ</source>
        <translation>The e-mail address is not valid</translation>
    </message>
    <message>
        <source>Vui lòng nhập tên đăng nhập</source>
        <translation>Please enter a user name</translation>
    </message>
    <message>
        <source>Vui lòng nhập đúng định dạng và từ 6 đến 50 ký tự</source>
        <translation>Please use the allowed characters, 6 to 50 of them</translation>
    </message>
    <message>
        <source>Quý khách vui lòng lựa chọn mở thẻ hoặc không</source>
        <translation>Please choose whether you would like a card</translation>
    </message>
    <message>
        <source>Quý khách vui lòng lựa chọn mở thẻ phi vật lý (Thẻ ảo) hoặc không</source>
        <translation>Please choose whether you would like a virtual card</translation>
    </message>
    <message>
        <source>Vui lòng nhập câu trả lời</source>
        <translation>Please enter your answer</translation>
    </message>
    <message>
        <source>Vui lòng kiểm tra lại thông tin đã nhập</source>
        <translation>Please check the details you entered</translation>
    </message>
    <message>
        <source>Vui lòng nhập đầy đủ thông tin</source>
        <translation>Please fill in every field</translation>
    </message>
    <message>
        <source>Thông báo</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Vui lòng chọn một loại thẻ</source>
        <translation>Please choose a card</translation>
    </message>
    <message>
        <source>Đồng ý</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ekyc::EKycStepOneNotifier</name>
    <message>
        <source>Định dạng số điện thoại không đúng, vui lòng thử lại.</source>
        <translation>The phone number is not valid, please try again.</translation>
    </message>
    <message>
        <source>Số CMND không đúng định dạng</source>
        <translation>The ID card number is not valid</translation>
    </message>
    <message>
        <source>Thông báo</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Quý khách đã có bản ghi trước đó với số điện thoại %1, quý khách có chắc muốn thay đổi số điện thoại không?</source>
        <translation>We already have an application from you with the phone number %1. Do you want to change your phone number?</translation>
    </message>
    <message>
        <source>Sử dụng SĐT mới</source>
        <translation>Use the new number</translation>
    </message>
    <message>
        <source>Tiếp tục sử dụng SĐT cũ</source>
        <translation>Keep the previous number</translation>
    </message>
</context>
<context>
    <name>ekyc::EKycStepTwoNotifier</name>
    <message>
        <source>3 đến 6 số</source>
        <translation>3 to 6 digits</translation>
    </message>
    <message>
        <source>7 đến 9 số</source>
        <translation>7 to 9 digits</translation>
    </message>
    <message>
        <source>10 đến 12 số</source>
        <translation>10 to 12 digits</translation>
    </message>
    <message>
        <source>13 đến 15 số</source>
        <translation>13 to 15 digits</translation>
    </message>
    <message>
        <source>TK 3 - 4 ký tự</source>
        <translation>Account of 3 - 4 digits</translation>
    </message>
    <message>
        <source>TK %1 ký tự</source>
        <translation>Account of %1 digits</translation>
    </message>
</context>
<context>
    <name>ekyc::FeeDetailModalNotifier</name>
    <message>
        <source>7-9 ký tự</source>
        <translation>7-9 digits</translation>
    </message>
    <message>
        <source>12-300 triệu</source>
        <translation>12-300 million</translation>
    </message>
    <message>
        <source>Miễn phí số ngày sinh
12121996
2828282
666555666</source>
        <translation>Birthday numbers free
12121996
2828282
666555666</translation>
    </message>
    <message>
        <source>10- 12 ký tự</source>
        <translation>10- 12 digits</translation>
    </message>
    <message>
        <source>0-180 triệu</source>
        <translation>0-180 million</translation>
    </message>
    <message>
        <source>Miễn phí số điện thoại
0908080866
28282828282
996666666688</source>
        <translation>Phone numbers free
0908080866
28282828282
996666666688</translation>
    </message>
    <message>
        <source>13-15 ký tự</source>
        <translation>13-15 digits</translation>
    </message>
    <message>
        <source>0-120 triệu</source>
        <translation>0-120 million</translation>
    </message>
    <message>
        <source>3- 6 ký tự</source>
        <translation>3- 6 digits</translation>
    </message>
    <message>
        <source>50-300 tr</source>
        <translation>50-300 million</translation>
    </message>
</context>
<context>
    <name>ekyc::LivenessScreen</name>
    <message>
        <source>Không nhận diện được khuôn mặt, vui lòng thử lại</source>
        <translation>Your face could not be recognised, please try again</translation>
    </message>
    <message>
        <source>Vui lòng bỏ khẩu trang</source>
        <translation>Please take off your face mask</translation>
    </message>
    <message>
        <source>Khuôn mặt đang bị che</source>
        <translation>Your face is covered</translation>
    </message>
    <message>
        <source>Vui lòng bỏ kính</source>
        <translation>Please take off your glasses</translation>
    </message>
    <message>
        <source>Xuất hiện nhiều khuôn mặt trong hình</source>
        <translation>There is more than one face in the picture</translation>
    </message>
    <message>
        <source>Vui lòng tiến sát mặt vào khung hình</source>
        <translation>Please move your face closer to the frame</translation>
    </message>
    <message>
        <source>Vui lòng ấn nút quay</source>
        <translation>Please tap the record button</translation>
    </message>
    <message>
        <source>Vui lòng đưa khuôn mặt vào khung hình</source>
        <translation>Please bring your face into the frame</translation>
    </message>
    <message>
        <source>Vui lòng để chính giữa khuôn mặt</source>
        <translation>Please keep your face in the centre</translation>
    </message>
    <message>
        <source>Vui lòng quay mặt sang trái</source>
        <translation>Please turn your head to the left</translation>
    </message>
    <message>
        <source>Vui lòng quay mặt sang phải</source>
        <translation>Please turn your head to the right</translation>
    </message>
    <message>
        <source>Vui lòng giữ nguyên khuôn mặt</source>
        <translation>Please hold still</translation>
    </message>
    <message>
        <source>Vui lòng đưa mặt vào khung hình</source>
        <translation>Please bring your face into the frame</translation>
    </message>
    <message>
        <source>Lỗi, không tìm thấy camera</source>
        <translation>Error: no camera found</translation>
    </message>
    <message>
        <source>Lỗi, không quay được video</source>
        <translation>Error: the video could not be recorded</translation>
    </message>
    <message>
        <source>Đang xử lý video</source>
        <translation>Processing the video</translation>
    </message>
    <message>
        <source>Thành công</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Thông báo</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Thử lại</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Bỏ qua</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>Quý khách đã thử quá số lần cho phép, quý khách vui lòng thử lại hoặc đến quầy giao dịch/chi nhánh gần nhất để đăng ký tài khoản.</source>
        <translation>You have reached the maximum number of attempts. Please try again later or visit your nearest branch to open your account.</translation>
    </message>
    <message>
        <source>Đóng</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ekyc::OtpScreen</name>
    <message>
        <source>Mã OTP đã được gửi về số điện thoại %1 Vui lòng nhập để tiếp tục</source>
        <translation>A one-time password has been sent to %1. Please enter it to continue</translation>
    </message>
    <message>
        <source>Quý khách đã có thông tin đăng ký ở Halvora với số điện thoại&amp;nbsp; %1 vui lòng nhập mã xác thực OTP được gửi về số điện thoại này. Số điện thoại %1 sẽ được sử dụng để đăng ký các dịch vụ mà quý khách thực hiện trong giao dịch này. Nếu quý khách muốn sử dụng số điện thoại mới, vui lòng tới chi nhánh gần nhất để được hỗ trợ</source>
        <translation>You are already registered with Halvora under the phone number&amp;nbsp; %1. Please enter the one-time password sent to this number. The number %1 will be used for the services you sign up for in this application. To use a new phone number, please visit your nearest branch</translation>
    </message>
</context>
<context>
    <name>ekyc::PersonalInfoScreen</name>
    <message>
        <source>Các mục đích khác phục vụ đời sống</source>
        <translation>Other everyday purposes</translation>
    </message>
    <message>
        <source>Nhận lương</source>
        <translation>Receiving salary</translation>
    </message>
    <message>
        <source>Thanh toán, chuyển tiền, kinh doanh trong nước</source>
        <translation>Domestic payments, transfers and business</translation>
    </message>
    <message>
        <source>Thanh toán, chuyển tiền, kinh doanh	quốc tế</source>
        <translation>International payments, transfers and	business</translation>
    </message>
    <message>
        <source>Quản lý dòng tiền</source>
        <translation>Cash flow management</translation>
    </message>
</context>
<context>
    <name>ekyc::ServicesScreen</name>
    <message>
        <source>Số tài khoản sẽ gửi về số
điện thoại bạn đăng ký</source>
        <translation>The account number will be sent
to your registered phone</translation>
    </message>
    <message>
        <source>Miễn phí</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>Họ và tên mẹ chủ thẻ</source>
        <translation>Cardholder&apos;s mother&apos;s full name</translation>
    </message>
    <message>
        <source>Tên trường tiểu học của chủ thẻ</source>
        <translation>Cardholder&apos;s primary school</translation>
    </message>
</context>
<context>
    <name>ekyc::Session</name>
    <message>
        <source>Quý khách thực hiện quá số lần cho phép, vui lòng thực hiện lại.</source>
        <translation>You have reached the maximum number of attempts, please start again.</translation>
    </message>
</context>
<context>
    <name>ekyc::StepFourConfirmScreen</name>
    <message>
        <source>Lỗi không tìm thấy Halvora LUMO</source>
        <translation>Halvora LUMO could not be found</translation>
    </message>
</context>
<context>
    <name>ekyc::StepThreeScreen</name>
    <message>
        <source>Lỗi không tìm thấy trang web</source>
        <translation>The web page could not be found</translation>
    </message>
</context>
<context>
    <name>ekyc::StepTwoScreen</name>
    <message>
        <source>Miễn phí</source>
        <translation>Free</translation>
    </message>
</context>
<context>
    <name>ekyc::SuccessScreen</name>
    <message>
        <source>Lỗi không tìm thấy Đường dẫn</source>
        <translation>The link could not be found</translation>
    </message>
    <message>
        <source>100.000.000 VND/Tháng</source>
        <translation>100.000.000 VND/month</translation>
    </message>
    <message>
        <source>Họ và tên</source>
        <translation>Full name</translation>
    </message>
    <message>
        <source>Số tài khoản</source>
        <translation>Account number</translation>
    </message>
    <message>
        <source>Phí mở tài khoản</source>
        <translation>Account opening fee</translation>
    </message>
    <message>
        <source>Số tài khoản thu phí</source>
        <translation>Fee payment account</translation>
    </message>
    <message>
        <source>Giao dịch cần thanh toán trước </source>
        <translation>Payment due by </translation>
    </message>
    <message>
        <source>Tên đăng nhập HalvoraLUMO</source>
        <translation>HalvoraLUMO user name</translation>
    </message>
    <message>
        <source>Hạn mức giao dịch</source>
        <translation>Transaction limit</translation>
    </message>
    <message>
        <source>Thẻ đăng ký</source>
        <translation>Card applied for</translation>
    </message>
    <message>
        <source>Không đăng ký</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Địa chỉ nhận thẻ</source>
        <translation>Card delivery address</translation>
    </message>
    <message>
        <source>Chi nhánh giao dịch</source>
        <translation>Branch</translation>
    </message>
</context>
</TS>
