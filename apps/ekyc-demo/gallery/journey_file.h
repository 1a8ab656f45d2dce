// Journeys written as JSON files (apps/ekyc-demo/README.md shows the format): what an applicant
// does on each screen, read into the robot's table. The built-in ones (happy, special, retry,
// resume) are such files, compiled into the program.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "journey_robot.h"

namespace ekyc::gallery {

// Who the applicant is: "${phone}" and "${id}" in a journey's texts stand for these.
struct Applicant {
  QString phone;
  QString id;
};

struct JourneyLoad {
  std::optional<Journey> journey;
  QString error;  // where and why the file was refused, when it was
};

// A built-in journey by name, or a journey file (a path, or a name ending in ".json"). The
// fields of `applicant` that are set replace the file's own.
JourneyLoad loadJourney(const QString& nameOrPath, const Applicant& applicant = {});

QStringList builtInJourneyNames();

// What the screen-reader robot walks for `nameOrPath`: a built-in journey's rows written with
// accessible names (":/journeys/reader/<name>.json"); a file as it is.
QString readerJourneyOf(const QString& nameOrPath);

}  // namespace ekyc::gallery
