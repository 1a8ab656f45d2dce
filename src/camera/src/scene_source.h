// Where the virtual camera's pictures come from: a scene of the renderer by name, a folder
// of image files (one file per frame at 30 frames per second, in name order, looping) or a
// video file (at its own timestamps, looping).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace camera {

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Upright picture `seconds` after the scene started, width x height, packed RGB.
  virtual void render(double seconds, int width, int height, std::vector<std::uint8_t>& rgb) = 0;
};

// Throws CameraException "sceneNotFound" for an unknown name, an empty folder or a file that
// is not a readable video.
std::unique_ptr<SceneSource> openScene(const QString& nameOrPath);

// Names the renderer knows, in its order.
QStringList rendererSceneNames();

// Scales a picture to cover width x height (aspect kept, centred, the overhang cut off), as a
// camera whose field of view the picture fills.
void coverInto(const std::uint8_t* rgb, int srcWidth, int srcHeight, int width, int height,
               std::vector<std::uint8_t>& out);

}  // namespace camera
