// The preview in a real Qt Quick scene: a QML VideoOutput given as the controller's
// videoOutput shows the virtual camera's upright pictures.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVideoFrame>
#include <QVideoSink>

#include "camera/camera.h"
#include "camera/scene_control.h"
#include "support.h"

namespace {

TEST(CameraPreview, QmlVideoOutputShowsTheUprightPicture) {
  camera::setCameraBackend(camera::CameraBackend::virtualCamera);
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(
      "import QtQuick\nimport QtMultimedia\n"
      "Window { width: 390; height: 844; visible: true\n"
      "  VideoOutput { objectName: 'preview'; anchors.fill: parent;"
      " fillMode: VideoOutput.PreserveAspectCrop } }",
      QUrl());
  std::unique_ptr<QObject> root(component.create());
  ASSERT_TRUE(root) << component.errorString().toStdString();
  auto* output = root->findChild<QQuickItem*>("preview");
  ASSERT_TRUE(output);

  auto controller =
      camera::createController(camera::availableCameras().at(1), camera::ResolutionPreset::medium);
  controller->setVideoOutput(output);
  camtest::await(controller->initialize());
  auto* sink = qobject_cast<QVideoSink*>(output->property("videoSink").value<QObject*>());
  ASSERT_TRUE(sink);
  ASSERT_TRUE(camtest::waitUntil([&] { return sink->videoFrame().isValid(); }));
  EXPECT_EQ(sink->videoSize(), QSize(480, 720));  // upright, as the applicant sees it

  // The picture shown is the front camera's scene.
  const QImage shown = sink->videoFrame().toImage();
  const scenes::RgbImage scene = scenes::render(
      camera::sceneControl()->sceneFor(camera::CameraLensDirection::front).toStdString(), 0.5, 480,
      720);
  EXPECT_LT(camtest::sceneDistance(camtest::fromQImage(shown), camtest::fromRgb(scene)), 12.0);
  camtest::await(controller->dispose());
}

}  // namespace
