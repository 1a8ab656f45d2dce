// The gallery's states of step three, from the hub to the limit dialog, on the virtual camera's
// scenes and the sandbox.
#pragma once

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <functional>

#include "helpers/clock.h"
#include "scene_driver.h"

namespace ekyc::gallery {

// A call of the sandbox's control API ("hold", "release", "script"); false unless it answers 200.
bool sandboxControl(const SceneDriver& d, QNetworkAccessManager& network, const QString& call,
                    const QJsonObject& body);

using Shot = std::function<void(const QString& name, bool reached)>;

QStringList stepThreeStateNames();

// Starts on the hub (step two's number taken); ends with the limit dialog closed.
void stepThreeStates(const SceneDriver& d, QNetworkAccessManager& network, ManualClock& clock,
                     const Shot& shot);

}  // namespace ekyc::gallery
