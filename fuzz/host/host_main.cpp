// The fuzzing host's application: made the way embedding.md tells a Qt host to, then handed to
// the C driver, which uses nothing but the public header.
#include <QCoreApplication>
#include <QGuiApplication>

extern "C" int host_fuzz_main(int argc, char** argv);
extern "C" int host_fuzz_exec(void) { return QCoreApplication::exec(); }

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QGuiApplication app(argc, argv);
  return host_fuzz_main(argc, argv);
}
