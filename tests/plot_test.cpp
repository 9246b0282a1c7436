// End-to-end tests of the pictures both programs draw with --plot: the
// SVG is well-formed XML, its marks and lines stand where the data put
// them under the picture's own scales, its ticks are round, a real
// renderer draws it, a picture of a million points stays small, and a
// picture that cannot be written leaves nothing behind.

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "process.hpp"
#include "read_file.hpp"
#include "svg.hpp"

namespace {

const std::string kLsq = program_path("LSQPOLY_BIN", LSQPOLY_BIN);
const std::string kOde = program_path("ODESTEP_BIN", ODESTEP_BIN);
const std::string kExamples = EXAMPLES_DIR;
constexpr int kMaxPoints = LSQPOLY_MAX_POINTS;

// The names in a folder.
std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  std::error_code e;
  for (const auto& entry : std::filesystem::directory_iterator(dir, e)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A folder of the test's own, removed with what is in it at the end.
class Pictures : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/numdemo-plot-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    std::error_code e;
    std::filesystem::remove_all(dir_, e);
    EXPECT_FALSE(e) << e.message();
  }
  // Writes a file of that name and content in the folder; its path.
  std::string file(const std::string& name, const std::string& content) {
    std::string where = dir_ + "/" + name;
    std::ofstream(where, std::ios::binary) << content;
    return where;
  }
  [[nodiscard]] std::string path(const std::string& name) const {
    return dir_ + "/" + name;
  }
  std::string dir_;
};

// Runs a command of the tests' own, on names they made: true when it
// succeeds. Not through run_program, which would run it under the
// programs' wrapper (Wine).
bool shell(const std::string& command) {
  return std::system(command.c_str()) == 0;  // NOLINT(cert-env33-c)
}

// Whether the file is well-formed XML, as xmllint reads it.
bool well_formed(const std::string& path) {
  return shell("xmllint --noout '" + path + "' 2>&1");
}

// The seven points of y = 1 + 2x - x^2 at x = -1 ... 5, which a fit of
// degree 2 reproduces.
const std::string kParabola = "-1 -2\n0 1\n1 2\n2 1\n3 -2\n4 -7\n5 -14\n";

// examples/cooling.txt's eleven points, one a line: its fits of degrees 0
// to 4 choose degree 4 by their cross-validation errors.
const std::string kCooling =
    "0,80.3\n1,64.2\n2,53.1\n3,44.0\n4,38.4\n5,33.6\n6,29.5\n7,27.4\n"
    "8,25.6\n9,24.1\n10,23.0\n";

// The stiff problem y' = -15 y, y(0) = 1 on [0, 1], with its exact
// solution, in that many steps; with "--plot -" first where asked.
std::vector<std::string> stiff(const std::string& steps,
                               const bool plot = true) {
  std::vector<std::string> args = {"--f",     "-15*y", "--from",  "0",
                                   "--to",    "1",     "--y0",    "1",
                                   "--steps", steps,   "--exact", "exp(-15*x)"};
  if (plot) {
    args.insert(args.begin(), {"--plot", "-"});
  }
  return args;
}

// Six points with a sigma each, of weights far from 1.
const std::string kWeighted =
    "0 1 0.1\n1 2.1 0.2\n2 2.9 0.1\n3 4.2 0.3\n4 4.8 0.2\n5 6.1 0.1\n";
double parabola(const double x) { return 1.0 + 2.0 * x - x * x; }

// The largest pixel distance between a coordinate the picture writes with
// two decimals and where the picture's scale puts the value: the scale is
// read from two grid lines written so, each off by up to half a
// hundredth, as is the coordinate; over a panel the scale's error stays
// within two of them.
constexpr double kRounding = 3 * 0.005 + 1e-9;

// The lines of a picture's title and notes: the texts at the left margin
// above the first panel.
std::vector<std::string> title_lines(const std::vector<svg::Element>& all) {
  std::vector<std::string> lines;
  for (const svg::Element& e : all) {
    if (e.tag == "text" && e.panel < 0 && e.classes.empty() &&
        e.get("x") == "12.00") {
      lines.push_back(e.text);
    }
  }
  return lines;
}

// A no-break space, which keeps a figure or a term on one line.
const std::string kNb = "\u00a0";

// The words of a picture's legend, in order.
std::vector<std::string> legend_of(const std::vector<svg::Element>& all) {
  const auto texts = svg::of(all, "text", "legend");
  std::vector<std::string> words;
  std::transform(texts.begin(), texts.end(), std::back_inserter(words),
                 [](const svg::Element& t) { return t.text; });
  return words;
}

// The elements of v in panel p.
std::vector<svg::Element> in_panel(const std::vector<svg::Element>& v,
                                   const int p) {
  std::vector<svg::Element> out;
  std::copy_if(v.begin(), v.end(), std::back_inserter(out),
               [p](const svg::Element& e) { return e.panel == p; });
  return out;
}

// The elements of v of that class.
std::ptrdiff_t count_class(const std::vector<svg::Element>& v,
                           const std::string& name) {
  return std::count_if(v.begin(), v.end(), [&](const svg::Element& e) {
    return e.get("class") == name;
  });
}

TEST_F(Pictures, MarksStandAtThePointsUnderThePicturesScales) {
  const std::string data = file("p.txt", kParabola);
  const RunResult r =
      run_program(kLsq, {"-d", "2", "--plot", path("p.svg"), data}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  // The usual output stays as it is without --plot.
  EXPECT_EQ(r.out, "1.000000 + x^1*2.000000 + x^2*-1.000000 ");
  EXPECT_EQ(r.err, "");
  ASSERT_TRUE(well_formed(path("p.svg")));
  const auto all = svg::parse(read_file(path("p.svg")));
  const svg::Axis x = svg::axis(all, 0, true, false);
  const svg::Axis y = svg::axis(all, 0, false, false);
  ASSERT_FALSE(std::isnan(x.b) || std::isnan(y.b));
  const auto marks = svg::of(all, "circle", "marks");
  std::vector<svg::Element> main;
  std::vector<svg::Element> residuals;
  for (const svg::Element& m : marks) {
    (m.panel == 0 ? main : residuals).push_back(m);
  }
  const std::vector<double> px = {-1, 0, 1, 2, 3, 4, 5};
  ASSERT_EQ(main.size(), 7U);
  ASSERT_EQ(residuals.size(), 7U);
  const svg::Axis ry = svg::axis(all, 1, false, false);
  for (std::size_t k = 0; k < 7; k++) {
    EXPECT_NEAR(main[k].number("cx"), x.pixel(px[k]), kRounding);
    EXPECT_NEAR(main[k].number("cy"), y.pixel(parabola(px[k])), kRounding);
    // The fit passes through every point: each residual is 0 (to the
    // rounding of the coefficients, far below a pixel).
    EXPECT_NEAR(residuals[k].number("cx"), x.pixel(px[k]), kRounding);
    EXPECT_NEAR(residuals[k].number("cy"), ry.pixel(0.0), kRounding);
  }
  // The residual panel shares the main panel's x axis.
  const svg::Axis rx = svg::axis(all, 1, true, false);
  EXPECT_EQ(rx.values, x.values);
  EXPECT_EQ(rx.pixels, x.pixels);
}

TEST_F(Pictures, TheCurvePassesThroughThePolynomialAtItsSamples) {
  const std::string data = file("p.txt", kParabola);
  ASSERT_EQ(
      run_program(kLsq, {"-d", "2", "--plot", path("p.svg"), data}, "").status,
      0);
  const auto all = svg::parse(read_file(path("p.svg")));
  const svg::Axis x = svg::axis(all, 0, true, false);
  const svg::Axis y = svg::axis(all, 0, false, false);
  const auto curves = svg::of(all, "path", "curve");
  ASSERT_EQ(curves.size(), 1U);
  const auto parts = svg::path_points(curves[0].get("d"));
  std::size_t samples = 0;
  for (const auto& part : parts) {
    samples += part.size();
    for (const auto& [cx, cy] : part) {
      // The sample's x, read back, to within its pixel's rounding; the
      // curve's slope there carries that rounding into y.
      const double v = x.value(cx);
      const double slope_px = (2.0 - 2.0 * v) * (y.b / x.b);
      EXPECT_NEAR(cy, y.pixel(parabola(v)),
                  kRounding * (1.0 + std::fabs(slope_px)))
          << "at x = " << v;
    }
  }
  // 400 intervals over the points' range at least, from -1 to 5.
  EXPECT_GE(samples, 401U);
  EXPECT_NEAR(parts.front().front().first, x.pixel(-1.0), kRounding);
  EXPECT_NEAR(parts.back().back().first, x.pixel(5.0), kRounding);
}

TEST_F(Pictures, TheCurveTakesMoreSamplesWhereItBends) {
  // A line: the 401 samples of the uniform grid, evenly spaced. The
  // polynomial of degree 5 through two narrow peaks at the ends of a long
  // flat stretch turns within a few pixels there, steeply: there the
  // samples lie closer than the grid's.
  const std::string line = file("l.txt", "0 1\n1 3\n2 5\n3 7\n");
  const std::string bend =
      file("b.txt", "0 0\n0.1 1\n0.2 0\n5 0\n10 0\n10.1 1\n");
  ASSERT_EQ(
      run_program(kLsq, {"-d", "1", "--plot", path("l.svg"), line}, "").status,
      0);
  ASSERT_EQ(
      run_program(kLsq, {"-d", "5", "--plot", path("b.svg"), bend}, "").status,
      0);
  // The spacings of the samples in x, in pixels.
  const auto spacings = [](const std::string& file) {
    std::vector<double> gaps;
    for (const auto& part : svg::path_points(
             svg::of(svg::parse(read_file(file)), "path", "curve")[0].get(
                 "d"))) {
      for (std::size_t i = 1; i < part.size(); i++) {
        gaps.push_back(part[i].first - part[i - 1].first);
      }
    }
    return gaps;
  };
  const std::vector<double> even = spacings(path("l.svg"));
  ASSERT_EQ(even.size(), 400U);
  for (const double g : even) {
    EXPECT_NEAR(g, even.front(), 2 * kRounding);
  }
  const std::vector<double> bent = spacings(path("b.svg"));
  EXPECT_TRUE(std::any_of(bent.begin(), bent.end(), [&](const double g) {
    return g < even.front() / 2.0;
  }));
}

// Whether v is a whole multiple of step within rounding.
bool multiple_of(const double v, const double step) {
  const double k = v / step;
  return std::fabs(k - std::round(k)) < 1e-9;
}

// The tick values of each axis of every picture here increase by one
// round step (1, 2 or 5 times a power of ten), and the horizontal labels
// leave each other room.
void expect_round_ticks(const std::vector<svg::Element>& all, const int panels,
                        const bool log_x, const bool log_y,
                        const std::string& what) {
  for (int p = 0; p < panels; p++) {
    for (const bool horizontal : {true, false}) {
      const bool log = horizontal ? log_x : (log_y && p == panels - 1);
      const svg::Axis a = svg::axis(all, p, horizontal, log);
      ASSERT_GE(a.values.size(), 2U) << what;
      ASSERT_EQ(a.values.size(), a.pixels.size()) << what;
      std::vector<double> v = a.values;
      if (log) {
        for (double& d : v) {
          d = std::log10(d);
        }
      }
      const double step = v[1] - v[0];
      const double e = std::pow(10.0, std::floor(std::log10(step)));
      const double m = step / e;
      EXPECT_TRUE(std::fabs(m - 1) < 1e-9 || std::fabs(m - 2) < 1e-9 ||
                  std::fabs(m - 5) < 1e-9)
          << what << ": step " << step;
      for (std::size_t i = 1; i < v.size(); i++) {
        EXPECT_NEAR(v[i] - v[i - 1], step, 1e-9 * std::fabs(step)) << what;
        EXPECT_TRUE(multiple_of(v[i], step)) << what << ": " << v[i];
      }
    }
    // Each label stands at its grid line: an x label centred under it, a
    // y label's baseline within a line's height below it.
    const svg::Axis ax = svg::axis(all, p, true, log_x);
    const svg::Axis ay = svg::axis(all, p, false, log_y && p == panels - 1);
    std::size_t xi = 0;
    std::size_t yi = 0;
    for (const svg::Element& t : all) {
      if (t.panel == p && t.get("class") == "x-tick" && xi < ax.pixels.size()) {
        EXPECT_NEAR(t.number("x"), ax.pixels[xi++], 1e-9) << what;
      }
      if (t.panel == p && t.get("class") == "y-tick" && yi < ay.pixels.size()) {
        EXPECT_GE(t.number("y"), ay.pixels[yi]) << what;
        EXPECT_LE(t.number("y"), ay.pixels[yi++] + 12.0) << what;
      }
    }
    // Labels of the x axis are centred at their ticks: neighbours stand
    // at least half of each one's width (7.5 pixels a character at most)
    // apart, plus a gap.
    std::vector<std::pair<double, std::size_t>> labels;
    for (const svg::Element& t : all) {
      if (t.panel == p && t.get("class") == "x-tick") {
        labels.emplace_back(t.number("x"), t.text.size());
      }
    }
    for (std::size_t i = 1; i < labels.size(); i++) {
      EXPECT_GE(
          labels[i].first - labels[i - 1].first,
          7.5 * static_cast<double>(labels[i].second + labels[i - 1].second) /
                  2.0 +
              4.0)
          << what;
    }
  }
}

TEST_F(Pictures, TickValuesAreRoundAndIncreasing) {
  struct Kind {
    std::string name;
    std::string program;
    std::vector<std::string> args;
    int panels;
    bool log_x;
    bool log_y;
  };
  const std::string cooling = kExamples + "/cooling.txt";
  const std::string wide =
      file("w.txt", "-123456.5 1e-7\n-100000 3e-7\n2e5 9e-7\n345678.25 2e-7\n");
  const Kind kinds[] = {
      {"fit", kLsq, {cooling}, 2, false, false},
      {"wide", kLsq, {"-d", "2", wide}, 2, false, false},
      {"degrees", kLsq, {"--degrees", "1-3", "-"}, 2, false, false},
      {"solutions", kOde, {}, 2, false, true},
      {"orders", kOde, {"--order"}, 1, true, true},
  };
  for (const Kind& k : kinds) {
    std::vector<std::string> args = {"--plot", path(k.name + ".svg")};
    args.insert(args.end(), k.args.begin(), k.args.end());
    const RunResult r = run_program(k.program, args, "0 1\n1 2\n2 5\n3 9\n");
    ASSERT_EQ(r.status, 0) << k.name << ": " << r.err;
    ASSERT_TRUE(well_formed(path(k.name + ".svg"))) << k.name;
    expect_round_ticks(svg::parse(read_file(path(k.name + ".svg"))), k.panels,
                       k.log_x, k.log_y, k.name);
  }
}

// The picture's pixels as a renderer draws them: RGBA, 4 bytes a pixel;
// empty when rsvg-convert or the PNG fails.
std::vector<unsigned char> render(const std::string& svg_path,
                                  const std::string& png_path, int& width,
                                  int& height) {
  const std::string command =
      "rsvg-convert -o '" + png_path + "' '" + svg_path + "' 2>&1";
  if (!shell(command)) {
    return {};
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, png_path.c_str()) == 0) {
    return {};
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    return {};
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

// The pixels within 40 of the colour "#rrggbb" in each channel.
int pixels_of(const std::vector<unsigned char>& pixels, const char* colour) {
  const auto value =
      static_cast<unsigned>(std::strtoul(colour + 1, nullptr, 16));
  const int c[3] = {static_cast<int>(value >> 16U),
                    static_cast<int>((value >> 8U) & 0xffU),
                    static_cast<int>(value & 0xffU)};
  int count = 0;
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    bool near = true;
    for (int k = 0; k < 3; k++) {
      near = near &&
             std::abs(pixels[i + static_cast<std::size_t>(k)] - c[k]) <= 40;
    }
    count += near ? 1 : 0;
  }
  return count;
}

TEST_F(Pictures, ARendererDrawsEveryKind) {
  struct Kind {
    std::string name;
    std::string program;
    std::vector<std::string> args;
    std::vector<const char*> colours;  // each drawn by many pixels
  };
  const std::string cooling = kExamples + "/cooling.txt";
  // 6,000 points: a density of marks in place of marks.
  std::string many;
  for (int k = 0; k < 6000; k++) {
    const double x = k / 600.0;
    many += std::to_string(x) + " " +
            std::to_string(x * x + std::sin(k * 1.7)) + "\n";
  }
  const std::string dense = file("many.txt", many);
  const Kind kinds[] = {
      {"fit", kLsq, {cooling}, {"#0072B2", "#555555"}},
      {"degrees",
       kLsq,
       {"--degrees", "0-2", file("p.txt", kParabola)},
       {"#0072B2", "#D55E00", "#009E73"}},
      {"density", kLsq, {"-d", "2", dense}, {"#0072B2", "#555555"}},
      {"solutions", kOde, {}, {"#0072B2", "#D55E00", "#009E73", "#CC79A7"}},
      {"orders",
       kOde,
       {"--order"},
       {"#0072B2", "#D55E00", "#009E73", "#CC79A7"}},
  };
  for (const Kind& k : kinds) {
    if (k.name == "density" && kMaxPoints < 6000) {
      continue;  // a build of fewer points draws no density
    }
    std::vector<std::string> args = {"--plot", path(k.name + ".svg")};
    args.insert(args.end(), k.args.begin(), k.args.end());
    const RunResult r = run_program(k.program, args, "");
    ASSERT_EQ(r.status, 0) << k.name << ": " << r.err;
    int width = 0;
    int height = 0;
    const auto pixels =
        render(path(k.name + ".svg"), path(k.name + ".png"), width, height);
    ASSERT_FALSE(pixels.empty()) << k.name << ": rsvg-convert failed";
    EXPECT_EQ(width, 800) << k.name;
    // On a white ground, not a transparent one.
    for (std::size_t c = 0; c < 4; c++) {
      EXPECT_EQ(pixels[c], 255) << k.name;
    }
    // Not blank: a twentieth of the pixels at least are not white.
    int ink = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
      const bool dark =
          pixels[i] < 250 || pixels[i + 1] < 250 || pixels[i + 2] < 250;
      ink += dark ? 1 : 0;
    }
    EXPECT_GT(ink, width * height / 20) << k.name;
    for (const char* colour : k.colours) {
      EXPECT_GT(pixels_of(pixels, colour), 200) << k.name << ": " << colour;
    }
  }
}

// The corners of the density's squares of single points in panel p.
std::vector<std::pair<double, double>> lone_cells(
    const std::vector<svg::Element>& all, const int p) {
  std::vector<std::pair<double, double>> corners;
  for (const svg::Element& d : svg::of(all, "path")) {
    if (d.get("class") == "density" && d.panel == p &&
        d.get("data-from") == "1") {
      const auto parts = svg::path_points(d.get("d"));
      std::transform(parts.begin(), parts.end(), std::back_inserter(corners),
                     [](const auto& part) { return part.front(); });
    }
  }
  return corners;
}

// Whether (px, py) lies in one of the 3-pixel squares at corners, or
// within slack pixels above or below one.
bool near_a_cell(const std::vector<std::pair<double, double>>& corners,
                 const double px, const double py, const double slack) {
  return std::any_of(corners.begin(), corners.end(), [&](const auto& c) {
    return px >= c.first - 0.01 && px <= c.first + 3.01 &&
           py >= c.second - slack - 0.01 && py <= c.second + 3.01 + slack;
  });
}

TEST_F(Pictures, AMillionPointsStayBelowTwoMegabytesAndShowTheirOutliers) {
  if (kMaxPoints < 1000000) {
    GTEST_SKIP() << "this build takes at most " << kMaxPoints << " points";
  }
  // Points on y = x^2 with a little scatter, and three far above it.
  std::string points;
  points.reserve(20000000);
  char line[64];
  for (int k = 0; k < 1000000; k++) {
    const double x = k / 1e5;
    double y = x * x + 0.01 * std::sin(k * 0.37);
    if (k == 123456 || k == 500000 || k == 876543) {
      y += 150.0;
    }
    std::snprintf(line, sizeof line, "%.6f %.6f\n", x, y);
    points += line;
  }
  const std::string data = file("m.txt", points);
  const RunResult r =
      run_program(kLsq, {"-d", "2", "--plot", path("m.svg"), data}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat info {};
  ASSERT_EQ(stat(path("m.svg").c_str(), &info), 0);
  EXPECT_LT(info.st_size, 2000000);
  ASSERT_TRUE(well_formed(path("m.svg")));
  const auto all = svg::parse(read_file(path("m.svg")));
  EXPECT_TRUE(svg::of(all, "circle", "marks").empty());
  const svg::Axis x = svg::axis(all, 0, true, false);
  const svg::Axis y = svg::axis(all, 0, false, false);
  // Each outlier's cell is drawn: a square of the density within a cell
  // (3 pixels) of it, in the emptiest level, the one of single points; in
  // the panel of residuals, 150 above 0, within a cell more up or down.
  const svg::Axis ry = svg::axis(all, 1, false, false);
  const auto main = lone_cells(all, 0);
  const auto residuals = lone_cells(all, 1);
  for (const int k : {123456, 500000, 876543}) {
    const double px = x.pixel(k / 1e5);
    EXPECT_TRUE(
        near_a_cell(main, px, y.pixel((k / 1e5) * (k / 1e5) + 150.0), 0.0))
        << "the outlier at x = " << k / 1e5;
    EXPECT_TRUE(near_a_cell(residuals, px, ry.pixel(150.0), 3.0))
        << "the outlier's residual at x = " << k / 1e5;
  }
}

TEST_F(Pictures, TextIsEscaped) {
  // The heading names the points' file, whose name holds &, ' and a
  // character beyond ASCII, and where the system allows them (not
  // Windows, whose build runs here under Wine), < and >.
  const char* wrapper = std::getenv("TEST_WRAPPER");
  const bool windows = wrapper != nullptr &&
                       std::string(wrapper).find("wine") != std::string::npos;
  const std::string name = windows ? "a&'\xce\xa9.txt" : "a<&>'\xce\xa9.txt";
  const std::string escaped =
      windows ? "a&amp;&apos;\xce\xa9.txt" : "a&lt;&amp;&gt;&apos;\xce\xa9.txt";
  const std::string data = file(name, kParabola);
  ASSERT_EQ(
      run_program(kLsq, {"-d", "2", "--plot", path("e.svg"), data}, "").status,
      0);
  const std::string text = read_file(path("e.svg"));
  ASSERT_TRUE(well_formed(path("e.svg")));
  EXPECT_NE(text.find("fit to " + escaped), std::string::npos);
  EXPECT_EQ(text.find(name), std::string::npos);
  // The title element too.
  EXPECT_NE(text.find("<title>Least-squares polynomial fit to " + escaped),
            std::string::npos);
}

// The usual output of a run, and its messages, are the same with a picture
// drawn as without.
TEST_F(Pictures, StandardOutputStaysAsItIsWithoutAPicture) {
  const std::string cooling = kExamples + "/cooling.txt";
  const std::string points = file("c.txt", kCooling);
  const std::string weighted = file("w.txt", kWeighted);
  const std::vector<std::vector<std::string>> runs = {
      {cooling},
      {"--stats", "--residuals", "--at", "2.5", cooling},
      {"--explain", cooling},
      {"--degrees", "0-4", points},
      {"--format", "csv", "--stats", cooling},
      {"-d", "1", "--sigma", "--stats", weighted},
  };
  for (const auto& args : runs) {
    const RunResult plain = run_program(kLsq, args, "");
    std::vector<std::string> with = {"--plot", path("s.svg")};
    with.insert(with.end(), args.begin(), args.end());
    const RunResult drawn = run_program(kLsq, with, "");
    EXPECT_EQ(drawn.out, plain.out) << args.front();
    EXPECT_EQ(drawn.err, plain.err) << args.front();
    EXPECT_EQ(drawn.status, plain.status) << args.front();
    EXPECT_TRUE(well_formed(path("s.svg"))) << args.front();
  }
  const std::vector<std::vector<std::string>> ode = {
      {}, {"--compare"}, {"--order"}, {"--explain", "--steps", "5"}};
  for (const auto& args : ode) {
    const RunResult plain = run_program(kOde, args, "");
    std::vector<std::string> with = {"--plot", path("o.svg")};
    with.insert(with.end(), args.begin(), args.end());
    const RunResult drawn = run_program(kOde, with, "");
    EXPECT_EQ(drawn.out, plain.out);
    EXPECT_EQ(drawn.err, plain.err);
    EXPECT_EQ(drawn.status, 0);
    EXPECT_TRUE(well_formed(path("o.svg")));
  }
}

TEST_F(Pictures, ADashWritesThePictureAloneToStandardOutput) {
  // lsqpoly: the picture in place of the coefficients; the warning of a
  // fit it cannot vouch for stays on standard error.
  const RunResult r = run_program(
      kLsq, {"--plot", "-", "-d", "1", kExamples + "/cooling.txt"}, "");
  EXPECT_EQ(r.status, 1);  // cooling.txt is not of points alone
  const RunResult fit = run_program(
      kLsq, {"--plot", "-", "--stats", kExamples + "/cooling.txt"}, "");
  ASSERT_EQ(fit.status, 0) << fit.err;
  EXPECT_EQ(fit.out.rfind("<?xml version=\"1.0\"", 0), 0U);
  EXPECT_EQ(fit.out.substr(fit.out.size() - 7), "</svg>\n");
  EXPECT_EQ(fit.out.find("x^1*"), std::string::npos);
  EXPECT_EQ(fit.err, "");
  const std::string far =
      file("f.txt", "100 1\n101 2\n102 2.5\n103 4\n104 4.5\n");
  const RunResult warned =
      run_program(kLsq, {"--plot", "-", "-d", "3", far}, "");
  ASSERT_EQ(warned.status, 0);
  EXPECT_EQ(warned.out.rfind("<?xml", 0), 0U);
  EXPECT_EQ(warned.err.rfind("lsqpoly: warning: ", 0), 0U) << warned.err;
  // The picture says so too.
  EXPECT_NE(warned.out.find(">Warning: the coefficients are not proven to a "
                            "millionth of the largest; the curve may be off "),
            std::string::npos);
  EXPECT_EQ(svg::of(svg::parse(warned.out), "path", "curve").size(), 1U);
  EXPECT_NE(warned.out.find(">fit of degree 3 (warned)</text>"),
            std::string::npos);
  // Points no polynomial of the degree can be solved for: the points
  // alone, and why.
  const std::string farther =
      file("g.txt", "1000 1\n1001 2\n1002 2.5\n1003 4\n1004 4.5\n");
  const RunResult refused =
      run_program(kLsq, {"--plot", "-", "-d", "3", farther}, "");
  ASSERT_EQ(refused.status, 0);
  EXPECT_EQ(refused.err.rfind("Non-determination\n", 0), 0U);
  const auto drawn = svg::parse(refused.out);
  EXPECT_EQ(svg::of(drawn, "circle", "marks").size(), 5U);
  EXPECT_TRUE(svg::of(drawn, "path", "curve").empty());
  EXPECT_NE(refused.out.find(">Non-determination: no polynomial of this "
                             "degree is drawn (the reason is on standard "),
            std::string::npos);
  EXPECT_EQ(title_lines(drawn)[1], "n = 5");
  // odestep: the picture, and no table nor pause.
  const RunResult ode = run_program(kOde, {"--plot", "-"}, "");
  ASSERT_EQ(ode.status, 0);
  EXPECT_EQ(ode.out.rfind("<?xml", 0), 0U);
  EXPECT_EQ(ode.out.find("---"), std::string::npos);
  EXPECT_EQ(ode.out.find("<?xml", 1), std::string::npos);
  EXPECT_EQ(ode.out.substr(ode.out.size() - 7), "</svg>\n");
  EXPECT_EQ(ode.err, "");
}

TEST_F(Pictures, APictureTakesThePlaceOfAnEarlierFileOfItsName) {
  const std::string data = file("p.txt", kParabola);
  const std::string picture = file("p.svg", "earlier");
  const mode_t mask = umask(0);
  umask(mask);
  const RunResult r =
      run_program(kLsq, {"-d", "2", "--plot", picture, data}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(picture).rfind("<?xml", 0), 0U);
  // Only the two files, and the picture as readable as a file the user
  // makes anew.
  EXPECT_EQ(names_in(dir_), (std::set<std::string>{"p.txt", "p.svg"}));
  struct stat info {};
  ASSERT_EQ(stat(picture.c_str(), &info), 0);
  if (std::getenv("TEST_WRAPPER") == nullptr) {
    EXPECT_EQ(info.st_mode & 0777U, 0666U & ~static_cast<unsigned>(mask));
  }
}

TEST_F(Pictures, AFailedWriteLeavesNoFileBehind) {
  const std::string data = file("p.txt", kParabola);
  struct Case {
    std::string name;
    std::string target;
    std::string reason;
  };
  const std::string folder = path("sub");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const Case cases[] = {
      {"no such folder", path("none/p.svg"), "No such file or directory"},
      {"a folder", folder, "Is a directory"},
      {"empty", "", "No such file or directory"},
  };
  for (const Case& c : cases) {
    const auto before = names_in(dir_);
    for (const std::string& program : {kLsq, kOde}) {
      const bool lsq = program == kLsq;
      const RunResult r =
          lsq ? run_program(kLsq, {"-d", "2", "--plot", c.target, data}, "")
              : run_program(kOde, {"--plot", c.target}, "");
      EXPECT_EQ(r.status, 1) << c.name;
      const std::string who = lsq ? "lsqpoly" : "odestep";
      EXPECT_EQ(r.err,
                who + ": cannot write '" + c.target + "': " + c.reason + "\n")
          << c.name;
      // A name that cannot be written stops the run before its output,
      // save where the name is found wanting only at the end (a folder).
      if (c.name != "a folder") {
        EXPECT_EQ(r.out, "") << c.name;
      }
      EXPECT_EQ(names_in(dir_), before) << c.name;
      EXPECT_TRUE(names_in(folder).empty()) << c.name;
    }
  }
  // A write that fails halfway (the file limited to 2,000 bytes): nothing
  // under the name, nothing beside it; an earlier picture of the name
  // stays as it was.
  const std::string earlier = file("old.svg", "earlier");
  const auto before = names_in(dir_);
  for (const std::string& program : {kLsq, kOde}) {
    std::vector<std::string> args = {"--plot", earlier};
    if (program == kLsq) {
      args.insert(args.end(), {"-d", "2", data});
    }
    Child child(program, args, "", false, kClosedInput, 2000);
    const RunResult r = child.finish();
    EXPECT_EQ(r.status, 1) << program;
    // The reason is the system's (Windows: "Invalid argument").
    EXPECT_EQ(r.err.rfind((program == kLsq ? "lsqpoly" : "odestep") +
                              std::string(": cannot write '") + earlier + "': ",
                          0),
              0U)
        << r.err;
    EXPECT_EQ(read_file(earlier), "earlier");
    EXPECT_EQ(names_in(dir_), before);
  }
  // Input that is refused: no picture, and nothing left.
  const std::string bad = file("bad.txt", "1 2\nthree 4\n");
  const auto still = names_in(dir_);
  const RunResult r =
      run_program(kLsq, {"-d", "1", "--plot", path("q.svg"), bad}, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(names_in(dir_), still);
  // Standard output that fails.
  const RunResult full = run_program(kOde, {"--plot", "-"}, "", "/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err,
            "odestep: cannot write the picture to standard output: No space "
            "left on device\n");
}

// Explicit Euler on y' = x + y, y(1) = 7 towards 8 in n steps, each x the
// one before plus h, as the program steps: the grid's x and y.
void euler1(const int n, std::vector<double>& x, std::vector<double>& y) {
  const double h = (8.0 - 1.0) / n;
  x.assign(1, 1.0);
  y.assign(1, 7.0);
  for (int i = 0; i < n; i++) {
    const auto at = static_cast<std::size_t>(i);
    y.push_back(y[at] + h * (x[at] + y[at]));
    x.push_back(x[at] + h);
  }
}

double exact(const double x) { return 9.0 * std::exp(x - 1.0) - x - 1.0; }

TEST_F(Pictures, TheSolutionsAndTheirErrorsStandAtTheirValues) {
  const RunResult r = run_program(kOde, {"--plot", path("o.svg")}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(well_formed(path("o.svg")));
  const auto all = svg::parse(read_file(path("o.svg")));
  const svg::Axis x = svg::axis(all, 0, true, false);
  const svg::Axis y = svg::axis(all, 0, false, false);
  const svg::Axis e = svg::axis(all, 1, false, true);
  std::vector<double> gx;
  std::vector<double> gy;
  euler1(60, gx, gy);
  // Euler1's line and marks in the solutions' panel, and its error line
  // below, on the logarithmic axis (the error at x0, 0, left out).
  std::vector<std::vector<std::pair<double, double>>> line;
  std::vector<std::vector<std::pair<double, double>>> error;
  std::vector<svg::Element> marks;
  for (const svg::Element& el : all) {
    const auto m = el.group.find("data-method");
    if (m == el.group.end() || m->second != "Euler1") {
      continue;
    }
    if (el.tag == "path" && el.classes.back() == "method") {
      line = svg::path_points(el.get("d"));
    } else if (el.tag == "path" && el.classes.back() == "error") {
      error = svg::path_points(el.get("d"));
    } else if (el.tag == "circle") {
      marks.push_back(el);
    }
  }
  ASSERT_EQ(line.size(), 1U);
  ASSERT_EQ(line[0].size(), 61U);
  ASSERT_EQ(marks.size(), 61U);
  for (std::size_t i = 0; i <= 60; i++) {
    EXPECT_NEAR(line[0][i].first, x.pixel(gx[i]), kRounding);
    EXPECT_NEAR(line[0][i].second, y.pixel(gy[i]), kRounding);
    EXPECT_NEAR(marks[i].number("cx"), x.pixel(gx[i]), kRounding);
    EXPECT_NEAR(marks[i].number("cy"), y.pixel(gy[i]), kRounding);
  }
  ASSERT_EQ(error.size(), 1U);
  ASSERT_EQ(error[0].size(), 60U);
  for (std::size_t i = 1; i <= 60; i++) {
    EXPECT_NEAR(error[0][i - 1].second,
                e.pixel(std::fabs(gy[i] - exact(gx[i]))), kRounding);
  }
  // The exact solution, dashed and black, through 9 e^(x-1) - x - 1.
  int exact_lines = 0;
  for (const svg::Element& el : svg::of(all, "path")) {
    if (el.panel == 0 && el.get("stroke") == "#000000" &&
        !el.get("stroke-dasharray").empty()) {
      exact_lines++;
      for (const auto& part : svg::path_points(el.get("d"))) {
        for (const auto& [px, py] : part) {
          const double v = x.value(px);
          // The slope carries the rounding of x into y.
          const double slope = (9.0 * std::exp(v - 1.0) - 1.0) * (y.b / x.b);
          EXPECT_NEAR(py, y.pixel(exact(v)),
                      kRounding * (1.0 + std::fabs(slope)));
        }
      }
    }
  }
  EXPECT_EQ(exact_lines, 1);
}

TEST_F(Pictures, TheOrdersStandAtTheirErrorsWithLinesOfTheirSlopes) {
  const RunResult r =
      run_program(kOde, {"--order", "--plot", path("r.svg")}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto all = svg::parse(read_file(path("r.svg")));
  const svg::Axis x = svg::axis(all, 0, true, true);
  const svg::Axis y = svg::axis(all, 0, false, true);
  std::vector<svg::Element> marks;
  const auto circles = svg::of(all, "circle", "method");
  std::copy_if(circles.begin(), circles.end(), std::back_inserter(marks),
               [](const svg::Element& el) {
                 return el.group.at("data-method") == "Euler1";
               });
  ASSERT_EQ(marks.size(), 8U);
  for (std::size_t k = 0; k < 8; k++) {
    const std::size_t n = 60U << k;
    std::vector<double> gx;
    std::vector<double> gy;
    euler1(static_cast<int>(n), gx, gy);
    EXPECT_NEAR(marks[k].number("cx"), x.pixel(static_cast<double>(n)),
                kRounding);
    EXPECT_NEAR(marks[k].number("cy"), y.pixel(std::fabs(gy[n] - exact(8.0))),
                kRounding)
        << n << " steps";
  }
  // The dashed lines of slope 1, 2 and 4: each falls by as many decades as
  // N grows by, times its slope, and is labelled.
  std::set<std::string> slopes;
  for (const svg::Element& el : svg::of(all, "path", "slope")) {
    const std::string s = el.group.at("data-slope");
    slopes.insert(s);
    const auto points = svg::path_points(el.get("d"));
    ASSERT_EQ(points.size(), 1U);
    const auto& [x0, y0] = points[0].front();
    const auto& [x1, y1] = points[0].back();
    const double decades_x = std::log10(x.value(x1) / x.value(x0));
    const double decades_y = std::log10(y.value(y1) / y.value(y0));
    EXPECT_NEAR(decades_y / decades_x, -std::stod(s), 1e-3) << "slope " << s;
  }
  EXPECT_EQ(slopes, (std::set<std::string>{"1", "2", "4"}));
  const std::string text = read_file(path("r.svg"));
  for (const char* label : {">slope 1<", ">slope 2<", ">slope 4<"}) {
    EXPECT_NE(text.find(label), std::string::npos) << label;
  }
}

TEST_F(Pictures, TitlesNameThePolynomialAndItsFigures) {
  // examples/cooling.txt: 77.198601 + x^1*-12.490583 + x^2*0.729604 with
  // six decimals, and --stats' figures: residual standard error 2.04943 on
  // 8 degrees of freedom, R-squared 0.990284, adjusted 0.987856, F 407.712
  // with p-value 8.91e-09.
  const std::string cooling = kExamples + "/cooling.txt";
  RunResult r = run_program(kLsq, {"--plot", "-", cooling}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(title_lines(svg::parse(r.out)),
            (std::vector<std::string>{
                "Least-squares polynomial fit to cooling.txt",
                "y = 77.1986 \u2212" + kNb + "12.4906" + kNb + "x +" + kNb +
                    "0.729604" + kNb + "x\u00b2",
                "degree 2, n" + kNb + "=" + kNb + "11, R\u00b2" + kNb + "=" +
                    kNb + "0.990284"}));
  r = run_program(kLsq, {"--plot", "-", "--stats", cooling}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = title_lines(svg::parse(r.out));
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[2] + " " + lines[3],
            "degree 2, n" + kNb + "=" + kNb + "11, R\u00b2" + kNb + "=" + kNb +
                "0.990284, residual SE" + kNb + "=" + kNb + "2.04943 on" + kNb +
                "8" + kNb + "df, adjusted R\u00b2" + kNb + "=" + kNb +
                "0.987856, F" + kNb + "=" + kNb + "407.712, p" + kNb + "=" +
                kNb + "8.91e-09");
  // A negative constant, and powers of two digits where the build fits
  // them: y = -1 + x^10 through eleven points.
  std::string points;
  for (int k = 0; k <= 10; k++) {
    const double x = k / 10.0;
    points +=
        std::to_string(x) + " " + std::to_string(std::pow(x, 10) - 1) + "\n";
  }
  if (LSQPOLY_MAX_DEGREE >= 10) {
    r = run_program(kLsq, {"--plot", "-", "-d", "10", "-"}, points);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto ten = title_lines(svg::parse(r.out));
    ASSERT_GE(ten.size(), 3U);
    EXPECT_EQ(ten[1].rfind("y = \u22121 ", 0), 0U) << ten[1];
    EXPECT_NE((ten[1] + ten[2]).find(kNb + "x\u00b9\u2070"), std::string::npos)
        << ten[1] << ten[2];
  }
  // The comparison of degrees names the range and the chosen degree.
  r = run_program(
      kLsq, {"--plot", "-", "--degrees", "0-4", file("c.txt", kCooling)}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto all = svg::parse(r.out);
  const auto degrees = title_lines(all);
  ASSERT_GE(degrees.size(), 3U);
  EXPECT_EQ(degrees[0],
            "Least-squares fits of degrees 0 to 4 to c.txt; lowest "
            "cross-validation error: degree 4");
  EXPECT_EQ(degrees[2].rfind("degree 4, n" + kNb + "=" + kNb + "11, R", 0), 0U);
  // One curve a degree, the chosen one strongest and solid.
  const auto curves = svg::of(all, "path", "curve");
  ASSERT_EQ(curves.size(), 5U);
  for (const svg::Element& c : curves) {
    const bool chosen = c.group.at("data-degree") == "4";
    EXPECT_EQ(c.get("stroke-width"), chosen ? "2.50" : "1.30");
    EXPECT_EQ(c.get("stroke-dasharray"), chosen ? "" : "6 3");
  }
  EXPECT_EQ(curves.back().group.at("data-degree"), "4");
}

TEST_F(Pictures, ASolutionThatLeavesThePanelIsClippedAndNamed) {
  // A stiff problem in 8 steps: explicit Euler swings beyond the exact
  // solution's range, and Euler3's corrector does not settle.
  const RunResult r = run_program(kOde, stiff("8"), "");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto all = svg::parse(r.out);
  EXPECT_EQ(title_lines(all),
            (std::vector<std::string>{
                "y' = -15*y, y(0) = 1 on [0, 1], 8 steps of h = 0.125",
                "exact solution y = exp(-15*x)",
                "Euler3's y is no longer finite from x = 0.125: its line ends "
                "there"}));
  // Every mark within its panel's frame; Euler1's line in pieces.
  const auto frames = svg::of(all, "rect");
  for (const svg::Element& m : svg::of(all, "circle", "marks")) {
    const auto it =
        std::find_if(frames.begin(), frames.end(), [&](const svg::Element& f) {
          return f.get("class") == "frame" && f.panel == m.panel;
        });
    ASSERT_NE(it, frames.end());
    const svg::Element* frame = &*it;
    EXPECT_GE(m.number("cx"), frame->number("x"));
    EXPECT_LE(m.number("cx"), frame->number("x") + frame->number("width"));
    EXPECT_GE(m.number("cy"), frame->number("y"));
    EXPECT_LE(m.number("cy"), frame->number("y") + frame->number("height"));
  }
  for (const svg::Element& e : svg::of(all, "path", "method")) {
    if (e.group.at("data-method") == "Euler1") {
      EXPECT_GT(svg::path_points(e.get("d")).size(), 1U);
    }
  }
}

TEST_F(Pictures, WithoutTheExactSolutionNoPanelOfErrors) {
  const RunResult r =
      run_program(kOde, {"--plot", "-", "--f", "x*y", "--to", "2"}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto all = svg::parse(r.out);
  EXPECT_EQ(title_lines(all),
            (std::vector<std::string>{
                "y' = x*y, y(1) = 7 on [1, 2], 60 steps of h = 0.0166667",
                "exact solution not known (give it with --exact): no panel of "
                "errors"}));
  EXPECT_TRUE(svg::of(all, "path", "error").empty());
  EXPECT_EQ(count_class(svg::of(all, "rect"), "frame"), 1);
}

TEST_F(Pictures, ALongRunIsDrawnThroughEveryFewGridPoints) {
  // 4000 steps: every second grid point, 2001 of them, the last the end;
  // 5000: every third and the last, 1668.
  for (const int n : {4000, 5000}) {
    const int every = n == 4000 ? 2 : 3;
    const RunResult r = run_program(
        kOde, {"--plot", "-", "--compare", "--steps", std::to_string(n)}, "");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = svg::parse(r.out);
    const svg::Axis x = svg::axis(all, 0, true, false);
    const svg::Axis y = svg::axis(all, 0, false, false);
    std::vector<double> gx;
    std::vector<double> gy;
    euler1(n, gx, gy);
    for (const svg::Element& e : svg::of(all, "path", "method")) {
      if (e.group.at("data-method") != "Euler1") {
        continue;
      }
      const auto parts = svg::path_points(e.get("d"));
      ASSERT_EQ(parts.size(), 1U);
      ASSERT_EQ(parts[0].size(), n == 4000 ? 2001U : 1668U);
      for (std::size_t i = 0; i + 1 < parts[0].size(); i++) {
        const auto k = static_cast<std::size_t>(every) * i;
        EXPECT_NEAR(parts[0][i].first, x.pixel(gx[k]), kRounding);
        EXPECT_NEAR(parts[0][i].second, y.pixel(gy[k]), kRounding);
      }
      const auto last = static_cast<std::size_t>(n);
      EXPECT_NEAR(parts[0].back().first, x.pixel(gx[last]), kRounding);
      EXPECT_NEAR(parts[0].back().second, y.pixel(gy[last]), kRounding);
    }
    // No marks on a line of so many points.
    EXPECT_TRUE(svg::of(all, "circle", "method").empty());
  }
}

TEST_F(Pictures, EachMethodKeepsItsColour) {
  // Okabe and Ito's blue, vermilion, bluish green and reddish purple.
  const std::map<std::string, std::string> colours = {
      {"Euler1", "#0072B2"},
      {"Euler2", "#D55E00"},
      {"Euler3", "#009E73"},
      {"Runge_Kutta", "#CC79A7"}};
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--order"}}) {
    std::vector<std::string> with = {"--plot", "-"};
    with.insert(with.end(), args.begin(), args.end());
    const RunResult r = run_program(kOde, with, "");
    ASSERT_EQ(r.status, 0);
    const auto all = svg::parse(r.out);
    int lines = 0;
    for (const svg::Element& e : svg::of(all, "path")) {
      const auto m = e.group.find("data-method");
      if (m != e.group.end()) {
        EXPECT_EQ(e.get("stroke"), colours.at(m->second));
        lines++;
      }
    }
    EXPECT_EQ(lines, args.empty() ? 8 : 4);
    for (const svg::Element& e : svg::of(all, "g", "marks")) {
      EXPECT_EQ(e.get("fill"), colours.at(e.group.at("data-method")));
    }
    const std::vector<std::string> legend = legend_of(all);
    EXPECT_EQ(legend.size(), args.empty() ? 5U : 4U);
    EXPECT_EQ(legend[0], "Euler1");
  }
}

TEST_F(Pictures, TheSolutionsRangeIsTheExactOnesAndHalfItsSpanMore) {
  // In 4 steps Runge-Kutta multiplies y by 3.7 a step on y' = -15 y: the
  // y axis stays with the exact solution, from 0 to 1, and half of that
  // more each way (to its round ticks); the methods' lines are clipped.
  const RunResult r = run_program(kOde, stiff("4"), "");
  ASSERT_EQ(r.status, 0) << r.err;
  const svg::Axis y = svg::axis(svg::parse(r.out), 0, false, false);
  ASSERT_GE(y.values.size(), 2U);
  const double step = y.values[1] - y.values[0];
  // Euler1 swings to -2.75 at its first step: the axis reaches -0.5.
  EXPECT_LE(y.values.front(), -0.5);
  EXPECT_GE(y.values.front(), -0.5 - step);
  EXPECT_GE(y.values.back(), 1.0);
  EXPECT_LE(y.values.back(), 1.5 + step);
  // One step: "1 step", and the panel of errors for the error at its end.
  const RunResult one = run_program(kOde, {"--plot", "-", "--steps", "1"}, "");
  ASSERT_EQ(one.status, 0);
  const auto drawn = svg::parse(one.out);
  EXPECT_EQ(title_lines(drawn)[0],
            "y' = x + y, y(1) = 7 on [1, 8], 1 step of h = 7");
  const svg::Axis e = svg::axis(drawn, 1, false, true);
  ASSERT_GE(e.values.size(), 2U);
  // Euler1's one step: 7 + 7 (1 + 7) = 63 against 9 e^7 - 9.
  const double error = std::fabs(63.0 - exact(8.0));
  EXPECT_LE(e.values.front(), error);
  EXPECT_GE(e.values.back(), error);
}

TEST_F(Pictures, TheOrdersTitlesAndTheirLinesOfSlope) {
  const RunResult r = run_program(kOde, {"--order", "--plot", "-"}, "");
  ASSERT_EQ(r.status, 0);
  const auto all = svg::parse(r.out);
  EXPECT_EQ(title_lines(all),
            (std::vector<std::string>{
                "The error at x = 8 against the number of steps N: y' = x + "
                "y, y(1) = 7 on [1, 8]",
                "|y_N \u2212 exact|; dashed: slopes 1, 2 and 4, the orders of "
                "Euler1, Euler2 and Euler3, and Runge_Kutta"}));
  // Each line of slope p starts a third below the first error of the
  // first method of order p: Euler1, Euler2, Runge_Kutta.
  const svg::Axis x = svg::axis(all, 0, true, true);
  const svg::Axis y = svg::axis(all, 0, false, true);
  std::map<std::string, double> first;
  for (const svg::Element& m : svg::of(all, "circle", "method")) {
    const std::string method = m.group.at("data-method");
    first.try_emplace(method, y.value(m.number("cy")));
  }
  const std::map<std::string, std::string> of_slope = {
      {"1", "Euler1"}, {"2", "Euler2"}, {"4", "Runge_Kutta"}};
  for (const svg::Element& e : svg::of(all, "path", "slope")) {
    const auto start = svg::path_points(e.get("d"))[0].front();
    EXPECT_NEAR(std::log10(y.value(start.second)),
                std::log10(first.at(of_slope.at(e.group.at("data-slope"))) / 3),
                0.001);
    EXPECT_NEAR(start.first, x.pixel(60.0), kRounding);
  }
  // Each label stands below its line's end, within the panel.
  for (const svg::Element& t : svg::of(all, "text", "slope")) {
    const std::string slope = t.group.at("data-slope");
    for (const svg::Element& e : svg::of(all, "path", "slope")) {
      if (e.group.at("data-slope") == slope) {
        const auto end = svg::path_points(e.get("d"))[0].back();
        EXPECT_NEAR(t.number("x"), end.first - 4.0, 0.01) << slope;
        EXPECT_NEAR(t.number("y"), end.second + 16.0, 0.01) << slope;
      }
    }
  }
  EXPECT_EQ(svg::of(all, "text", "slope").size(), 3U);
  // Without the exact solution, the errors are estimated, and say so.
  const RunResult estimated =
      run_program(kOde,
                  {"--order", "--plot", "-", "--f", "sin(x*y)", "--from", "0",
                   "--to", "3", "--y0", "1"},
                  "");
  ASSERT_EQ(estimated.status, 0);
  EXPECT_EQ(title_lines(svg::parse(estimated.out))[1],
            "|y_N \u2212 y_2N|, as the exact solution is not known (give it "
            "with --exact); dashed: slopes 1, 2 and 4");
  // A problem every method solves exactly: no error to draw.
  const RunResult zero = run_program(
      kOde, {"--order", "--plot", "-", "--f", "0", "--exact", "7"}, "");
  ASSERT_EQ(zero.status, 0);
  const auto lines = title_lines(svg::parse(zero.out));
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[2], "No error is finite and above 0: nothing to draw");
}

// The picture's parts stand apart: the title's lines a line apart, the
// legend below them, each panel below the legend and the one before with
// room for its tick labels, every text within the picture, the y labels
// and the turned y title right of the left edge.
void expect_layout(const std::vector<svg::Element>& all,
                   const std::string& what) {
  const auto pictures = svg::of(all, "svg");
  ASSERT_EQ(pictures.size(), 1U);
  const double width = pictures[0].number("width");
  const double height = pictures[0].number("height");
  double title_bottom = 0.0;
  double legend_bottom = 0.0;
  double last_bottom = 0.0;
  for (const svg::Element& e : all) {
    const bool legend = std::find(e.classes.begin(), e.classes.end(),
                                  "legend") != e.classes.end();
    if (e.tag == "text") {
      EXPECT_LE(e.number("y"), height - 4.0) << what << ": " << e.text;
      EXPECT_GE(e.number("x"), 0.0) << what << ": " << e.text;
      if (e.get("class") == "y-tick") {
        // Right-aligned at x: its characters, 7.5 pixels each at most,
        // stand right of the turned title's column.
        EXPECT_GE(e.number("x") - 7.5 * static_cast<double>(e.text.size()),
                  18.0)
            << what << ": " << e.text;
      }
      if (!e.get("transform").empty()) {
        EXPECT_GE(e.number("x"), 12.0) << what << ": " << e.text;
        // Its line, 12 pixels high, left of every y label of its panel.
        for (const svg::Element& t : all) {
          if (t.panel == e.panel && t.get("class") == "y-tick") {
            EXPECT_LE(e.number("x") + 6.0,
                      t.number("x") - 7.5 * static_cast<double>(t.text.size()))
                << what << ": " << t.text;
          }
        }
      }
    }
    if (e.tag == "text" && e.panel < 0 && !legend) {
      EXPECT_GT(e.number("y"), title_bottom) << what << ": " << e.text;
      title_bottom = e.number("y");
    }
    if (legend && (e.tag == "line" || e.tag == "circle")) {
      const double y = e.tag == "line" ? e.number("y1") : e.number("cy");
      EXPECT_GT(y, title_bottom + 4.0) << what;
      legend_bottom = std::max(legend_bottom, y + 6.0);
    }
    if (e.tag == "rect" && e.get("class") == "frame") {
      EXPECT_GT(e.number("y"), legend_bottom) << what;
      // The panel above and its x labels (16 pixels below its frame).
      EXPECT_GT(e.number("y"), last_bottom + (last_bottom > 0 ? 16.0 : 0.0))
          << what;
      last_bottom = e.number("y") + e.number("height");
      EXPECT_LE(e.number("x") + e.number("width"), width) << what;
    }
  }
  EXPECT_LE(last_bottom + 16.0, height) << what;
}

TEST_F(Pictures, PartsStandApart) {
  const std::string far =
      file("f.txt", "100 1\n101 2\n102 2.5\n103 4\n104 4.5\n");
  const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
      {kLsq, {"--stats", kExamples + "/cooling.txt"}},
      {kLsq, {"-d", "3", far}},
      {kLsq, {"--degrees", "0-4", file("c.txt", kCooling)}},
      {kLsq,
       {"-d", "2",
        file("w.txt",
             "1e-300 -123456.5\n2e-300 1e5\n3e-300 "
             "3\n4e-300 -2e-7\n")}},
      {kOde, {}},
      {kOde, {"--order"}},
      {kOde, stiff("8", false)},
  };
  for (const auto& [program, args] : runs) {
    std::vector<std::string> with = {"--plot", "-"};
    with.insert(with.end(), args.begin(), args.end());
    const RunResult r = run_program(program, with, "");
    ASSERT_EQ(r.status, 0) << r.err;
    expect_layout(svg::parse(r.out), args.empty() ? "odestep" : args.back());
  }
}

TEST_F(Pictures, TheResidualsAreTheFitsAtThePoints) {
  // examples/cooling.txt: the residuals y - p(x) that --residuals prints,
  // at the points' x, a line at 0 beneath them.
  const std::string cooling = kExamples + "/cooling.txt";
  const RunResult printed =
      run_program(kLsq, {"--residuals", "--digits", "17", cooling}, "");
  ASSERT_EQ(printed.status, 0);
  std::istringstream lines(printed.out);
  std::string line;
  std::getline(lines, line);  // the coefficients
  std::vector<double> x;
  std::vector<double> r;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    double xi = 0;
    double yi = 0;
    double pi = 0;
    double ri = 0;
    if (fields >> xi >> yi >> pi >> ri) {
      x.push_back(xi);
      r.push_back(ri);
    }
  }
  ASSERT_EQ(x.size(), 11U) << printed.out;
  const RunResult drawn = run_program(kLsq, {"--plot", "-", cooling}, "");
  const auto all = svg::parse(drawn.out);
  const svg::Axis rx = svg::axis(all, 1, true, false);
  const svg::Axis ry = svg::axis(all, 1, false, false);
  const std::vector<svg::Element> marks =
      in_panel(svg::of(all, "circle", "marks"), 1);
  ASSERT_EQ(marks.size(), 11U);
  for (std::size_t k = 0; k < 11; k++) {
    EXPECT_NEAR(marks[k].number("cx"), rx.pixel(x[k]), kRounding);
    EXPECT_NEAR(marks[k].number("cy"), ry.pixel(r[k]), kRounding);
    EXPECT_EQ(marks[k].get("r"), "3.0");
  }
  int zero_lines = 0;
  for (const svg::Element& e : svg::of(all, "path")) {
    if (e.panel == 1 && e.get("stroke") == "#000000") {
      const auto parts = svg::path_points(e.get("d"));
      ASSERT_EQ(parts.size(), 1U);
      for (const auto& [px, py] : parts[0]) {
        EXPECT_NEAR(py, ry.pixel(0.0), kRounding);
      }
      zero_lines++;
    }
  }
  EXPECT_EQ(zero_lines, 1);
  // The legend names the points and the fit.
  EXPECT_EQ(legend_of(all),
            (std::vector<std::string>{"data", "fit of degree 2"}));
}

TEST_F(Pictures, EveryResidualStandsInItsPanel) {
  // The cooling curve's points from the last to the first: its largest
  // residual last, its smallest within.
  const std::string reversed =
      file("r.txt",
           "10,23.0\n9,24.1\n8,25.6\n7,27.4\n6,29.5\n5,33.6\n4,38.4\n3,44.0\n"
           "2,53.1\n1,64.2\n0,80.3\n");
  const RunResult r =
      run_program(kLsq, {"-d", "2", "--plot", "-", reversed}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(in_panel(svg::of(svg::parse(r.out), "circle", "marks"), 1).size(),
            11U);
}

TEST_F(Pictures, APointNotFiniteIsLeftOff) {
  // -inf as an x: no fit, and the finite points drawn on finite axes.
  const RunResult r =
      run_program(kLsq, {"-d", "1", "--plot", "-", "-"}, "0 1\n-inf 2\n3 4\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.rfind("Non-determination\n", 0), 0U);
  const auto all = svg::parse(r.out);
  EXPECT_EQ(svg::of(all, "circle", "marks").size(), 2U);
  for (const svg::Element& e : all) {
    for (const auto& [name, value] : e.attr) {
      EXPECT_EQ(value.find("nan"), std::string::npos) << name;
      EXPECT_EQ(value.find("inf"), std::string::npos) << name;
    }
  }
  const svg::Axis x = svg::axis(all, 0, true, false);
  ASSERT_GE(x.values.size(), 2U);
  EXPECT_LE(x.values.front(), 0.0);
  EXPECT_GE(x.values.back(), 3.0);
}

TEST_F(Pictures, PointsOfOneXDrawTheirLineAcrossTheAxis) {
  const RunResult r =
      run_program(kLsq, {"-d", "0", "--plot", "-", "-"}, "5 5\n5 6\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto all = svg::parse(r.out);
  const svg::Axis x = svg::axis(all, 0, true, false);
  const auto curve = svg::of(all, "path", "curve");
  ASSERT_EQ(curve.size(), 1U);
  const auto parts = svg::path_points(curve[0].get("d"));
  ASSERT_EQ(parts.size(), 1U);
  EXPECT_NEAR(parts[0].front().first, x.pixel(x.values.front()), kRounding);
  EXPECT_NEAR(parts[0].back().first, x.pixel(x.values.back()), kRounding);
  EXPECT_LT(x.values.front(), 5.0);
  EXPECT_GT(x.values.back(), 5.0);
}

TEST_F(Pictures, RefinedResidualsAreThoseOfTheExactFit) {
  // y = (1 + x)/3 rounded to doubles at x = 0 ... 4: the exact
  // least-squares line of those doubles (rational arithmetic) leaves
  // residuals of 1e-17; the refined fit's pairs draw them, far below the
  // rounding of its coefficients to double.
  const std::string data =
      file("t.txt",
           "0 0.3333333333333333\n1 0.6666666666666666\n2 1.0\n3 "
           "1.3333333333333333\n4 1.6666666666666667\n");
  const double rational[] = {2.2204460492503132e-17, -1.1102230246251566e-17,
                             1.1102230246251566e-17, -7.771561172376095e-17,
                             5.551115123125783e-17};
  const RunResult r =
      run_program(kLsq, {"--refine", "-d", "1", "--plot", "-", data}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto all = svg::parse(r.out);
  const svg::Axis ry = svg::axis(all, 1, false, false);
  const std::vector<svg::Element> marks =
      in_panel(svg::of(all, "circle", "marks"), 1);
  ASSERT_EQ(marks.size(), 5U);
  for (std::size_t k = 0; k < 5; k++) {
    EXPECT_NEAR(marks[k].number("cy"), ry.pixel(rational[k]), kRounding) << k;
  }
}

TEST_F(Pictures, MarksUpTo5000PointsAndADensityBeyond) {
  if (kMaxPoints < 5001) {
    GTEST_SKIP() << "this build takes at most " << kMaxPoints << " points";
  }
  for (const int n : {5000, 5001}) {
    std::string points;
    for (int k = 0; k < n; k++) {
      points += std::to_string(k) + " " + std::to_string(k % 7) + "\n";
    }
    const RunResult r =
        run_program(kLsq, {"-d", "1", "--plot", "-", "-"}, points);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = svg::parse(r.out);
    std::size_t marks = 0;
    std::size_t cells = 0;
    for (const svg::Element& m : svg::of(all, "circle", "marks")) {
      marks++;
      EXPECT_EQ(m.get("r"), "1.8");
    }
    cells =
        static_cast<std::size_t>(count_class(svg::of(all, "path"), "density"));
    EXPECT_EQ(marks, n == 5000 ? 10000U : 0U) << n;  // both panels
    EXPECT_EQ(cells > 0, n > 5000) << n;
  }
}

TEST_F(Pictures, AxesHoldThePointsAndTheCurveWithinAQuarterMore) {
  // Points between 0 and 1 whose polynomial of degree 5 dives far below:
  // the y axis spans the points and a quarter of their span more each way
  // (to its round ticks), and the curve is clipped there, in pieces.
  const std::string bend =
      file("b.txt", "0 0\n0.1 1\n0.2 0\n5 0\n10 0\n10.1 1\n");
  const RunResult r = run_program(kLsq, {"-d", "5", "--plot", "-", bend}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto all = svg::parse(r.out);
  const svg::Axis y = svg::axis(all, 0, false, false);
  const double step = y.values[1] - y.values[0];
  EXPECT_LE(y.values.front(), -0.25);
  EXPECT_GE(y.values.front(), -0.25 - step);
  EXPECT_GE(y.values.back(), 1.0);
  EXPECT_LE(y.values.back(), 1.25 + step);
  const auto curve = svg::of(all, "path", "curve");
  ASSERT_EQ(curve.size(), 1U);
  const auto parts = svg::path_points(curve[0].get("d"));
  EXPECT_GT(parts.size(), 1U);
  // The samples go from left to right.
  double last = -1.0;
  for (const auto& part : parts) {
    for (const auto& [px, py] : part) {
      EXPECT_GE(px, last);
      last = px;
    }
  }
}

TEST_F(Pictures, FiguresTheFitHasAndNoOthers) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string figures;  // the title's third line
  };
  const Case cases[] = {
      // All y equal: no R squared, for the sum of squares about the mean
      // is 0.
      {{"-d", "1"}, "0 5\n1 5\n2 5\n", "degree 1, n" + kNb + "=" + kNb + "3"},
      // An interpolation: no residual standard error, no F.
      {{"-d", "2", "--stats"},
       "0 1\n1 3\n2 7\n",
       "degree 2, n" + kNb + "=" + kNb + "3, R\u00b2" + kNb + "=" + kNb + "1"},
      // Degree 0: no F.
      {{"-d", "0", "--stats"},
       "0 1\n1 3\n2 8\n",
       "degree 0, n" + kNb + "=" + kNb + "3, R\u00b2" + kNb + "=" + kNb +
           "0, residual SE" + kNb + "=" + kNb + "3.60555 on" + kNb + "2" + kNb +
           "df, adjusted R\u00b2" + kNb + "=" + kNb + "0"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--plot", "-", "-"});
    const RunResult r = run_program(kLsq, args, c.input);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = title_lines(svg::parse(r.out));
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines[2], c.figures);
  }
  // A weighted fit's residual standard error is that of sigma itself, as
  // --stats prints it.
  const std::string weighted = file("w.txt", kWeighted);
  const RunResult stats =
      run_program(kLsq, {"--sigma", "-d", "1", "--stats", weighted}, "");
  ASSERT_EQ(stats.status, 0) << stats.err;
  const std::size_t at = stats.out.find("Residual standard error: ");
  ASSERT_NE(at, std::string::npos);
  const std::string se =
      stats.out.substr(at + 25, stats.out.find(' ', at + 25) - at - 25);
  const RunResult drawn = run_program(
      kLsq, {"--sigma", "-d", "1", "--stats", "--plot", "-", weighted}, "");
  const auto lines = title_lines(svg::parse(drawn.out));
  ASSERT_GE(lines.size(), 4U);
  EXPECT_NE((lines[2] + lines[3]).find("residual SE" + kNb + "=" + kNb + se),
            std::string::npos)
      << se << " in " << lines[2];
}

TEST_F(Pictures, AComparisonWithNoQuietFitChoosesNone) {
  const std::string far =
      file("f.txt", "100 1\n101 2\n102 2.5\n103 4\n104 4.5\n105 4\n106 7\n");
  const RunResult r =
      run_program(kLsq, {"--degrees", "3-4", "--plot", "-", far}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto all = svg::parse(r.out);
  const auto lines = title_lines(all);
  ASSERT_GE(lines.size(), 1U);
  EXPECT_EQ(lines[0],
            "Least-squares fits of degrees 3 to 4 to f.txt; none quiet, so "
            "none is chosen");
  // Both curves dashed, no residual panel; the legend names them warned.
  const auto curves = svg::of(all, "path", "curve");
  ASSERT_EQ(curves.size(), 2U);
  for (const svg::Element& c : curves) {
    EXPECT_EQ(c.get("stroke-dasharray"), "6 3");
  }
  EXPECT_EQ(svg::axis(all, 1, true, false).values.size(), 0U);
  EXPECT_EQ(legend_of(all),
            (std::vector<std::string>{"data", "degree 3 (warned)",
                                      "degree 4 (warned)"}));
}

TEST_F(Pictures, AFitWithoutABoundSaysSo) {
  // 1 + x + x^2 at x = 10^7 ... 10^7 + 10, degree 4: no error bound can be
  // proven, and the picture says so beside the curve.
  std::string points;
  for (long long x = 10000000; x <= 10000010; x++) {
    points += std::to_string(x) + " " + std::to_string(1 + x + x * x) + "\n";
  }
  const RunResult r =
      run_program(kLsq, {"-d", "4", "--plot", "-", "-"}, points);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.err.rfind("lsqpoly: warning: the coefficients may be inaccurate", 0),
      0U);
  EXPECT_NE(r.out.find(">Warning: no error bound of the coefficients could "
                       "be established; the curve may be off (see the "),
            std::string::npos);
  EXPECT_NE(r.out.find(">fit of degree 4 (warned)</text>"), std::string::npos);
  EXPECT_EQ(svg::of(svg::parse(r.out), "path", "curve").size(), 1U);
}

TEST_F(Pictures, AComparisonDrawsTheDegreesItCouldFit) {
  // Four points: degrees 0 to 3 are fitted, 4 and 5 refused.
  const RunResult r = run_program(
      kLsq, {"--degrees", "0-5", "--plot", "-", "-"}, "0 1\n1 3\n2 2\n3 5\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto curves = svg::of(svg::parse(r.out), "path", "curve");
  std::vector<std::string> degrees;
  std::transform(
      curves.begin(), curves.end(), std::back_inserter(degrees),
      [](const svg::Element& c) { return c.group.at("data-degree"); });
  std::sort(degrees.begin(), degrees.end());
  EXPECT_EQ(degrees, (std::vector<std::string>{"0", "1", "2", "3"}));
  // One point: none, and why.
  const RunResult none =
      run_program(kLsq, {"--degrees", "1-2", "--plot", "-", "-"}, "0 1\n");
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_TRUE(svg::of(svg::parse(none.out), "path", "curve").empty());
  EXPECT_NE(none.out.find(">Non-determination: no degree of the range could "
                          "be fitted</text>"),
            std::string::npos);
}

TEST_F(Pictures, TablesThatCannotBeWrittenLeaveNoPicture) {
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{}, std::vector<std::string>{"--order"}}) {
    std::vector<std::string> args = {"--plot", path("o.svg")};
    args.insert(args.end(), mode.begin(), mode.end());
    const RunResult r = run_program(kOde, args, "", "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("odestep: cannot write the table"), std::string::npos)
        << r.err;
    EXPECT_TRUE(names_in(dir_).empty());
  }
  const std::string data = file("p.txt", kParabola);
  const RunResult r = run_program(
      kLsq, {"-d", "2", "--plot", path("p.svg"), data}, "", "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(names_in(dir_), (std::set<std::string>{"p.txt"}));
}

TEST_F(Pictures, TheFirstMethodToLeaveTheDoublesIsNamed) {
  // y' = y^2 from 1 at 0 passes its pole at 1: each method overflows,
  // Euler1 the first of the four in their order.
  const RunResult r = run_program(
      kOde,
      {"--plot", "-", "--f", "y^2", "--from", "0", "--to", "2", "--y0", "1"},
      "");
  ASSERT_EQ(r.status, 0);
  const auto lines = title_lines(svg::parse(r.out));
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[2],
            "Euler1's y is no longer finite from x = 1.43333: its line ends "
            "there");
}

}  // namespace
