#include "camera/scene_control.h"

#include "scene_source.h"
#include "scenes/scenes.h"

namespace camera {

SceneControl* SceneControl::instance() {
  static SceneControl* control = new SceneControl();  // lives for the run, like the app
  return control;
}

SceneControl* sceneControl() { return SceneControl::instance(); }

SceneControl::SceneControl() : names_(rendererSceneNames()) {
  // The back camera starts on a card front, the front camera on a face: what the capture
  // screens ask for first.
  auto first = [this](const QString& prefix, const QString& suffix) {
    // Tries prefix and suffix, then the prefix alone, then the first name there is; with no names
    // the result is a null string.
    for (const QString& name : names_)
      if (name.startsWith(prefix) && name.endsWith(suffix)) return name;
    for (const QString& name : names_)
      if (name.startsWith(prefix)) return name;
    return names_.isEmpty() ? QString() : names_.first();
  };
  scenes_[CameraLensDirection::back] = first(QStringLiteral("card_"), QStringLiteral("_front"));
  scenes_[CameraLensDirection::external] = scenes_[CameraLensDirection::back];
  scenes_[CameraLensDirection::front] = first(QStringLiteral("face_"), QString());
}

void SceneControl::setScreenSize(double width, double height) {
  scenes::setScreenSize(width, height);
}

QString SceneControl::sceneFor(CameraLensDirection lens) const { return scenes_.value(lens); }

void SceneControl::setActiveLens(CameraLensDirection lens) {
  if (activeLens_ == lens) return;
  activeLens_ = lens;
  emit sceneChanged();
}

bool SceneControl::canOpen(const QString& nameOrPath) const {
  if (names_.contains(nameOrPath)) return true;
  try {
    // Opens the scene and drops it again, so a video file costs the opening of its decoder.
    openScene(nameOrPath);
    return true;
  } catch (const CameraException&) {
    return false;
  }
}

void SceneControl::assign(CameraLensDirection lens, const QString& scene) {
  if (scenes_.value(lens) == scene) return;
  scenes_[lens] = scene;
  emit lensSceneChanged(lens, scene);
}

bool SceneControl::setScene(const QString& nameOrPath) {
  if (!canOpen(nameOrPath)) return false;
  const QString before = scene();
  assign(activeLens_, nameOrPath);
  if (before != scene()) emit sceneChanged();
  return true;
}

bool SceneControl::setSceneForAll(const QString& nameOrPath) {
  if (!canOpen(nameOrPath)) return false;
  // Kept to compare afterwards, so sceneChanged comes once, after all three lenses are set, and
  // only if the active picture differs.
  const QString before = scene();
  for (CameraLensDirection lens :
       {CameraLensDirection::back, CameraLensDirection::front, CameraLensDirection::external})
    assign(lens, nameOrPath);
  if (before != scene()) emit sceneChanged();
  return true;
}

void SceneControl::step(int delta) {
  if (names_.isEmpty()) return;
  const qsizetype at = names_.indexOf(scene());
  // The double modulo below keeps backward steps in range: with 5 scenes, one step back from 0
  // gives (-1 % 5 + 5) % 5 = 4.
  const qsizetype count = names_.size();
  // From a folder or a video file, next goes to the first scene and previous to the last.
  const qsizetype to =
      at < 0 ? (delta > 0 ? 0 : count - 1) : ((at + delta) % count + count) % count;
  setScene(names_[to]);
}

void SceneControl::next() { step(1); }
void SceneControl::previous() { step(-1); }

}  // namespace camera
