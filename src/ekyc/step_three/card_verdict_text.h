// What a card camera screen tells the applicant for a verdict of the card check.
#pragma once

#include <QString>

#include "vision/utils/card_validation_class.h"

namespace ekyc {

// In the module's language; the vision layer gives the code only.
QString cardVerdictText(vision::CardValidationClass verdict);

}  // namespace ekyc
