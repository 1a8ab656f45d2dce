# Build-time settings of the module. A development build (EKYC_DEV_BUILD) lets the
# demo host and the tests override the base URLs and the extra CA file at run time.
set(EKYC_BASE_URL_PILOT "https://pilot-onboarding.halvora.vn/"  CACHE STRING "Base URL of the pilot environment")
set(EKYC_BASE_URL_PROD  "https://onboarding.halvora.vn/"        CACHE STRING "Base URL of the production environment")
set(EKYC_REGISTRATION_URL "https://www.halvora.vn/mo-tai-khoan" CACHE STRING "Registration link of the OTP dialogs")
# The terms documents linked from the confirmation before the final OTP.
set(EKYC_TERMS_ACCOUNT_URL "https://www.halvora.vn/dieu-kien/tai-khoan-thanh-toan.pdf" CACHE STRING "General terms of the payment account (PDF)")
set(EKYC_TERMS_DEBIT_CARD_URL "https://www.halvora.vn/dieu-kien/the-ghi-no.pdf" CACHE STRING "General terms of debit cards (PDF)")
set(EKYC_TERMS_EBANKING_URL "https://www.halvora.vn/dieu-kien/ngan-hang-dien-tu" CACHE STRING "Terms of electronic banking services")
set(EKYC_GENERAL_CONDITIONS_URL "https://www.halvora.vn/static/dieu-kien-giao-dich-chung.pdf" CACHE STRING "General conditions document linked from the step-three hub")
set(EKYC_EXTRA_CA_FILE  "" CACHE FILEPATH "Extra CA certificate trusted for the service (the sandbox's ca.pem)")
# Development builds (run-time overrides, the virtual camera, environment switches) follow the
# build type unless the host says otherwise: ON for Debug and RelWithDebInfo (the dev and asan
# presets), OFF for Release, MinSizeRel and no type (a host's add_subdirectory).
if(CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$")
  set(ekyc_dev_build_default ON)
else()
  set(ekyc_dev_build_default OFF)
endif()
option(EKYC_DEV_BUILD "Allow run-time overrides of base URLs and CA (never in release builds)"
       ${ekyc_dev_build_default})
# A development build's "dev" environment and default logo are the local sandbox (its default
# port), so that tests and the demo never load anything from outside the machine. A release
# build's "dev" is the bank's test service, a build setting: it cannot be pointed elsewhere at
# run time.
if(EKYC_DEV_BUILD)
  set(ekyc_dev_default "https://127.0.0.1:8443/")
  set(ekyc_logo_default "https://127.0.0.1:8443/static/logo.png")
else()
  set(ekyc_dev_default "https://dev-onboarding.halvora.vn/")
  set(ekyc_logo_default "https://www.halvora.vn/static/logo.png")
endif()
set(EKYC_BASE_URL_DEV "${ekyc_dev_default}" CACHE STRING "Base URL of the test environment (\"dev\")")
set(EKYC_DEFAULT_LOGO_URL "${ekyc_logo_default}" CACHE STRING "Logo shown when the host gives none")
option(EKYC_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
option(EKYC_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(EKYC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(EKYC_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
endif()
# CI turns this on: a new warning in the project's own code fails the build. The headers of the
# libraries it uses come in as system headers (imported targets), whose warnings never count.
option(EKYC_WARNINGS_AS_ERRORS "Treat compiler warnings in the project's own code as errors" OFF)
set(CMAKE_COMPILE_WARNING_AS_ERROR ${EKYC_WARNINGS_AS_ERRORS})

# Every generated file (models, extracted photo) lands here, never in the source tree.
set(EKYC_DATA_DIR ${PROJECT_BINARY_DIR}/data CACHE INTERNAL "")
