/*
 * Runs one of the vision module's classifiers over a labelled image set and reports how its
 * verdicts compare with the labels. runEval waits for the chosen model and wraps it in a
 * ModelPath, whose class list then turns the dataset's labels into indexes. Each image is read,
 * cropped to the guide unless that is already done, scored, reduced to a verdict and added to a
 * Tally. The metrics end up in two PNG plots and one JSON object, which is printed either as it is
 * or as text.
 */
#include "eval.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "eval_metrics.h"
#include "eval_plots.h"
#include "vision/ai_service/card_liveness.h"
#include "vision/ai_service/face_liveness.h"
#include "vision/card_validation.h"
#include "vision/io/image_file.h"
#include "vision/runtime.h"
#include "vision/utils/card_validation_class.h"
#include "vision/utils/face_rules.h"
#include "vision/utils/face_validation_class.h"
#include "vision/utils/image_utils.h"
#include "vision/utils/model_card.h"
#include "vision/utils/scores.h"

namespace ekyc::eval {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// One image of the set; label is an index into the model's class order, already resolved by
// classOf.
struct Labelled {
  std::string path;
  int label = 0;
};

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char may hold for non-ASCII bytes.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// A class by its name (any case) or its index in the model's class order.
int classOf(const std::string& label, const std::vector<std::string>& classes) {
  for (std::size_t i = 0; i < classes.size(); ++i)
    if (lower(classes[i]) == lower(label)) return int(i);
  // Names are tried first, so an index counts only when no class has that name. With five classes
  // "3" and "03" both give 3, while "7" falls through to the error that lists the known classes.
  if (!label.empty() && std::all_of(label.begin(), label.end(), ::isdigit)) {
    const int i = std::stoi(label);
    if (i >= 0 && i < int(classes.size())) return i;
  }
  std::string known;
  for (const std::string& c : classes) known += (known.empty() ? "" : ", ") + c;
  throw std::runtime_error("label \"" + label + "\" is no class of the model (" + known +
                           ", or an index 0.." + std::to_string(classes.size() - 1) + ")");
}

// Filters the class folders only; a path listed in a CSV is taken whatever its extension.
bool isImage(const fs::path& p) {
  const std::string e = lower(p.extension().string());
  return e == ".png" || e == ".jpg" || e == ".jpeg";
}

// Whitespace goes first, including the carriage return of a CRLF line, so that the quotes stand at
// the ends when they are tested. One pair is removed, and spaces inside it stay.
std::string trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  s = s.substr(i);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// A CSV of file,label (paths relative to the CSV; a first line that names no class is a header).
std::vector<Labelled> readCsv(const fs::path& csv, const std::vector<std::string>& classes) {
  std::ifstream in(csv);
  if (!in) throw std::runtime_error("cannot read " + csv.string());
  std::vector<Labelled> out;
  std::string line;
  // row counts blank lines too, so the number in an error is the line's number in the file.
  for (int row = 1; std::getline(in, line); ++row) {
    if (trim(line).empty()) continue;
    // Splitting at the last comma lets the path contain commas: "a,b.png,2" gives the file
    // "a,b.png" and the label "2".
    const std::size_t comma = line.rfind(',');
    if (comma == std::string::npos)
      throw std::runtime_error(csv.string() + ":" + std::to_string(row) + ": no file,label");
    const std::string file = trim(line.substr(0, comma)), label = trim(line.substr(comma + 1));
    int cls;
    try {
      cls = classOf(label, classes);
    } catch (const std::exception&) {
      // Only the file's first line is forgiven an unknown label; on later rows it stops the run
      // instead of dropping an image unnoticed.
      if (row == 1 && out.empty()) continue;  // header
      throw;
    }
    fs::path p = file;
    if (p.is_relative()) p = csv.parent_path() / p;
    out.push_back({p.string(), cls});
  }
  return out;
}

// One sub-folder per class, named by the class's name or index.
std::vector<Labelled> readFolders(const fs::path& dir, const std::vector<std::string>& classes) {
  std::vector<fs::path> subs;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_directory()) subs.push_back(e.path());
  // directory_iterator promises no order, so folders and files are sorted to give the same
  // sequence on every run. The class comes from the folder's name, not its position, so "10"
  // sorting before "2" does no harm.
  std::sort(subs.begin(), subs.end());
  std::vector<Labelled> out;
  for (const fs::path& sub : subs) {
    // A sub-folder that names no class throws here and ends the evaluation. Files lying beside the
    // class folders, or nested deeper than one level, are not picked up.
    const int cls = classOf(sub.filename().string(), classes);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(sub))
      if (e.is_regular_file() && isImage(e.path())) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) out.push_back({f.string(), cls});
  }
  return out;
}

std::vector<Labelled> readDataset(const std::string& where,
                                  const std::vector<std::string>& classes) {
  if (fs::is_directory(where)) return readFolders(where, classes);
  if (fs::is_regular_file(where)) return readCsv(where, classes);
  throw std::runtime_error(where + " is neither a folder of class folders nor a CSV file");
}

// What the module does with an image for one model: the guide crop, the model's scores.
struct ModelPath {
  // classes and valid run in parallel, indexed by the model's output index; valid marks the
  // classes that mean acceptance.
  std::vector<std::string> classes;
  std::vector<bool> valid;
  vision::SdkConfig guide;
  // Holds a reference to the model it was built from, so the model must outlive this struct.
  std::function<std::optional<std::vector<float>>(const vision::Image&)> scores;
  vision::ModelCard card;
};

// Expects a loaded model, since the model card is read here; runEval waits for loading first. The
// guide leaves 16 at each side and has a fixed top and height: a width of 390 gives a mask from x
// 16 to 374 and y 210 to 438.
ModelPath cardPath(vision::CardLiveness& model, double w, double h) {
  ModelPath p;
  for (int i = 0; i < vision::kCardModelClassCount; ++i) {
    const auto c = static_cast<vision::CardValidationClass>(i);
    p.classes.push_back(vision::name(c));
    p.valid.push_back(vision::isValidCardClass(c));
  }
  p.guide.screenSize = {w, h};
  p.guide.maskView = {16, 210, w - 32, 228};
  p.scores = [&model](const vision::Image& img) { return model.predict(img); };
  p.card = model.modelCard();
  return p;
}

// Built like cardPath, but only class 0 counts as valid. The guide spans the full width and leaves
// 173 at top and bottom, so a height of 844 gives a mask 498 high.
ModelPath facePath(vision::FaceLiveness& model, double w, double h) {
  ModelPath p;
  for (std::size_t i = 0; i < 5; ++i) {
    p.classes.push_back(vision::name(vision::livenessClass(i)));
    p.valid.push_back(i == 0);
  }
  p.guide.screenSize = {w, h};
  p.guide.maskView = {0, 173, w, h - 346};
  p.scores = [&model](const vision::Image& img) { return model.predict(img); };
  p.card = model.modelCard();
  return p;
}

// Draws on stderr, which keeps the report on stdout parseable. Sets under 50 images show a bar
// only when stderr is a terminal.
class Progress {
 public:
  explicit Progress(int total) : total_(total), shown_(total >= 50 || isatty(2)) {}
  void step(int done) {
    if (!shown_) return;
    // Integer division gives whole cells: 50 of 200 images fill 7 of 30. The bar is redrawn only
    // when that number changes, or at the last image, which also ends the line.
    const int width = 30, filled = total_ ? done * width / total_ : width;
    if (filled == last_ && done != total_) return;
    last_ = filled;
    std::fprintf(stderr, "\r[%s%s] %d/%d", std::string(std::size_t(filled), '#').c_str(),
                 std::string(std::size_t(width - filled), '.').c_str(), done, total_);
    if (done == total_) std::fprintf(stderr, "\n");
  }

 private:
  int total_;
  bool shown_;
  // No real fill equals -1, so the first step draws even when no cell is filled yet.
  int last_ = -1;
};

// Builds the one object behind both output forms, so JSON and text show the same figures.
json report(const std::string& model, const ModelPath& p, const Metrics& m,
            const std::string& confusionPng, const std::string& reliabilityPng) {
  json perClass = json::array();
  for (std::size_t c = 0; c < p.classes.size(); ++c) {
    const ClassStats& s = m.perClass[c];
    json row = {{"class", p.classes[c]}, {"index", c},         {"valid", bool(p.valid[c])},
                {"support", s.support},  {"recall", s.recall}, {"precision", s.precision}};
    // A valid class can only be wrongly rejected and any other only wrongly accepted, so each row
    // carries one of the two keys. printText picks the key by the same flag, and the two must stay
    // in step.
    if (p.valid[c])
      row["false_reject"] = s.falseReject;
    else
      row["false_accept"] = s.falseAccept;
    perClass.push_back(row);
  }
  json bins = json::array();
  for (const CalibrationBin& b : m.calibration)
    bins.push_back({{"lo", b.lo},
                    {"hi", b.hi},
                    {"count", b.count},
                    {"confidence", b.confidence},
                    {"accuracy", b.accuracy}});
  json out = {{"model", model},
              {"images", m.total},
              {"accuracy", m.accuracy},
              {"valid_rejected", m.validRejected},
              {"faults_accepted_as_valid", m.faultsAccepted},
              {"min_valid_confidence",
               p.card.minValidConfidence ? json(*p.card.minValidConfidence) : json(nullptr)},
              {"per_class", perClass},
              {"confusion", m.confusion},
              {"calibration", {{"bins", bins}, {"ece", m.ece}}},
              {"plots", {{"confusion", confusionPng}, {"reliability", reliabilityPng}}}};
  return out;
}

// Reads the figures back by key from report's object. operator[] on a const json needs the key to
// exist, so a key renamed there must be renamed here too.
void printText(const json& r, const ModelPath& p) {
  std::printf("%s: %d images, accuracy %.4f\n", r["model"].get<std::string>().c_str(),
              r["images"].get<int>(), r["accuracy"].get<double>());
  std::printf("valid rejected %.4f, faults accepted as valid %.4f",
              r["valid_rejected"].get<double>(), r["faults_accepted_as_valid"].get<double>());
  if (p.card.minValidConfidence)
    std::printf(" (minimum confidence for valid %.3f, from the model card)",
                *p.card.minValidConfidence);
  std::printf("\n\n%-3s %-32s %7s %7s %9s %s\n", "#", "class", "support", "recall", "precision",
              "false accept / false reject");
  for (const json& row : r["per_class"]) {
    const bool valid = row["valid"];
    std::printf("%-3d %-32s %7d %7.3f %9.3f %s %.3f\n", row["index"].get<int>(),
                row["class"].get<std::string>().c_str(), row["support"].get<int>(),
                row["recall"].get<double>(), row["precision"].get<double>(), valid ? "FR" : "FA",
                valid ? row["false_reject"].get<double>() : row["false_accept"].get<double>());
  }
  std::printf("\nconfusion (row: true class, column: predicted, in class order)\n");
  for (std::size_t t = 0; t < p.classes.size(); ++t) {
    std::printf("%3zu |", t);
    for (int v : r["confusion"][t]) std::printf(" %3d", v);
    std::printf("\n");
  }
  std::printf("\ncalibration (confidence of the verdict)\n%-11s %6s %10s %8s\n", "bin", "count",
              "confidence", "accuracy");
  for (const json& b : r["calibration"]["bins"])
    std::printf("%.1f-%.1f %9d %10.3f %8.3f\n", b["lo"].get<double>(), b["hi"].get<double>(),
                b["count"].get<int>(), b["confidence"].get<double>(), b["accuracy"].get<double>());
  std::printf("ECE %.4f\n\nwrote %s and %s\n", r["calibration"]["ece"].get<double>(),
              r["plots"]["confusion"].get<std::string>().c_str(),
              r["plots"]["reliability"].get<std::string>().c_str());
}

}  // namespace

int runEval(const EvalOptions& o) {
  vision::setLogSink([](const std::string&) {});  // the models' timing lines are not the report
  // Both models are declared before path, so they are destroyed after it and the reference inside
  // path.scores stays valid. Only the chosen one is waited for.
  vision::CardLiveness card;
  vision::FaceLiveness face;
  ModelPath path;
  if (o.model == "card") {
    if (!card.waitUntilLoaded()) throw std::runtime_error("cannot load the card model");
    path = cardPath(card, o.screenW, o.screenH);
  } else if (o.model == "face") {
    if (!face.waitUntilLoaded()) throw std::runtime_error("cannot load the face liveness model");
    path = facePath(face, o.screenW, o.screenH);
  } else {
    throw std::runtime_error("eval takes card or face, not " + o.model);
  }
  const std::vector<Labelled> set = readDataset(o.dataset, path.classes);
  // Reached by class folders without images or a CSV with nothing but a header; stopping here
  // avoids a report over zero images.
  if (set.empty()) throw std::runtime_error("no labelled images in " + o.dataset);

  Tally tally(int(path.classes.size()), path.valid);
  Progress progress(int(set.size()));
  for (std::size_t i = 0; i < set.size(); ++i) {
    const vision::Image image = vision::io::readImage(set[i].path);
    const vision::Image input =
        o.preCropped ? image : vision::ImageUtils::cropImage(image, path.guide);
    const auto scores = path.scores(input);
    if (!scores) throw std::runtime_error("the model gave no scores for " + set[i].path);
    // A negative index means the scores led to no verdict, so it must not be used to index them;
    // the confidence is then 0.
    int verdict = vision::verdictIndex(*scores, path.valid, path.card);
    // Scores without a verdict reject the image, as the module does.
    const double confidence =
        verdict < 0 ? 0.0 : std::clamp(double((*scores)[std::size_t(verdict)]), 0.0, 1.0);
    // Replaces the missing verdict with the first class that is not valid, index 1 for the face
    // model. It has to follow the confidence, which still tests for the negative value.
    if (verdict < 0)
      verdict = int(std::find(path.valid.begin(), path.valid.end(), false) - path.valid.begin());
    tally.add(set[i].label, verdict, confidence);
    progress.step(int(i + 1));
  }
  const Metrics m = tally.metrics();
  // Creates missing parent folders as well and accepts an existing one. It precedes the two plot
  // writers, whose files go into it, and they precede the report, which names those files.
  fs::create_directories(o.out);
  const std::string confusionPng = (fs::path(o.out) / ("confusion_" + o.model + ".png")).string();
  const std::string reliabilityPng =
      (fs::path(o.out) / ("reliability_" + o.model + ".png")).string();
  writeConfusionPng(m, confusionPng);
  writeReliabilityPng(m, reliabilityPng);
  const json r = report(o.model, path, m, confusionPng, reliabilityPng);
  if (o.json)
    std::cout << r.dump(2) << "\n";
  else
    printText(r, path);
  vision::setLogSink({});
  return 0;
}

}  // namespace ekyc::eval
