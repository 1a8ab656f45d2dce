// Every wire model of the onboarding service.
#pragma once

#include "apis/models/base_response_model.h"
#include "apis/models/request/step_four_request_model.h"
#include "apis/models/request/step_one_request_model.h"
#include "apis/models/request/step_two_request_model.h"
#include "apis/models/response/capture_response_model.h"
#include "apis/models/response/card_info_response_model.h"
#include "apis/models/response/dao_response_model.h"
#include "apis/models/response/finish_response_model.h"
#include "apis/models/response/lead_info_response_model.h"
#include "apis/models/response/province_response_model.h"
#include "apis/models/response/step_one_response_model.h"
#include "apis/models/response/step_two_response_model.h"
