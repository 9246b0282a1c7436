// Reading the programs' SVG pictures back, for tests: their elements with
// attributes and text, which panel each belongs to, the scales their tick
// labels and grid lines set, and the points of a path.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace svg {

struct Element {
  std::string tag;
  std::map<std::string, std::string> attr;
  std::string text;  // a text element's, entities resolved
  int panel = -1;    // the grids seen before it, less one
  // The attributes of the groups around it, the innermost's where they
  // share a name, and the classes of them all.
  std::map<std::string, std::string> group;
  std::vector<std::string> classes;

  [[nodiscard]] double number(const std::string& name) const {
    const auto it = attr.find(name);
    return it == attr.end() ? NAN : std::strtod(it->second.c_str(), nullptr);
  }
  [[nodiscard]] std::string get(const std::string& name) const {
    const auto it = attr.find(name);
    return it == attr.end() ? "" : it->second;
  }
};

// XML's five entities resolved in text.
inline std::string unescape(const std::string& text) {
  static const std::pair<const char*, char> kEntities[] = {{"&amp;", '&'},
                                                           {"&lt;", '<'},
                                                           {"&gt;", '>'},
                                                           {"&quot;", '"'},
                                                           {"&apos;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool done = false;
    for (const auto& [entity, c] : kEntities) {
      const std::string e = entity;
      if (text.compare(i, e.size(), e) == 0) {
        out += c;
        i += e.size();
        done = true;
        break;
      }
    }
    if (!done) {
      out += text[i++];
    }
  }
  return out;
}

// The elements of a picture the programs write: each start tag with its
// attributes (values as written), in order.
inline std::vector<Element> parse(const std::string& s) {
  std::vector<Element> all;
  std::vector<std::map<std::string, std::string>> groups;
  int grids = 0;
  std::size_t i = 0;
  while ((i = s.find('<', i)) != std::string::npos) {
    if (s.compare(i, 2, "<?") == 0) {
      i = s.find("?>", i);
      continue;
    }
    if (s.compare(i, 2, "</") == 0) {
      if (s.compare(i, 4, "</g>") == 0 && !groups.empty()) {
        groups.pop_back();
      }
      i++;
      continue;
    }
    Element e;
    std::size_t j = i + 1;
    while (j < s.size() && s[j] != ' ' && s[j] != '>' && s[j] != '/') {
      e.tag += s[j++];
    }
    for (;;) {
      while (j < s.size() && s[j] == ' ') {
        j++;
      }
      if (j >= s.size() || s[j] == '>' || s[j] == '/') {
        break;
      }
      const std::size_t eq = s.find('=', j);
      const std::string name = s.substr(j, eq - j);
      const std::size_t close = s.find('"', eq + 2);
      e.attr[name] = s.substr(eq + 2, close - eq - 2);
      j = close + 1;
    }
    const bool empty = s[j] == '/';
    j = s.find('>', j) + 1;
    if (e.tag == "g") {
      if (e.get("class") == "grid") {
        grids++;
      }
      if (!empty) {
        groups.push_back(e.attr);
      }
    }
    if (!empty && e.tag != "g" && e.tag != "svg") {
      e.text = unescape(s.substr(j, s.find('<', j) - j));
    }
    e.panel = grids - 1;
    for (const auto& g : groups) {
      for (const auto& [name, value] : g) {
        e.group[name] = value;
      }
      const auto c = g.find("class");
      if (c != g.end()) {
        e.classes.push_back(c->second);
      }
    }
    all.push_back(e);
    i = j;
  }
  return all;
}

// The elements of that tag within a group of that class (any when empty).
inline std::vector<Element> of(const std::vector<Element>& all,
                               const std::string& tag,
                               const std::string& group = "") {
  std::vector<Element> out;
  for (const Element& e : all) {
    if (e.tag == tag &&
        (group.empty() || std::find(e.classes.begin(), e.classes.end(),
                                    group) != e.classes.end())) {
      out.push_back(e);
    }
  }
  return out;
}

// The map of one axis of a panel: pixel = a + b value (log10 of the value
// on a logarithmic axis), from the first and last of its tick labels and
// the grid lines at them; the labels' values in order.
struct Axis {
  double a = NAN;
  double b = NAN;
  bool log = false;
  std::vector<double> values;  // as the labels read
  std::vector<double> pixels;  // of the grid lines

  // The pixel of v (positive on a logarithmic axis).
  [[nodiscard]] double pixel(const double v) const {
    // cppcheck-suppress invalidFunctionArg
    return a + b * (log ? std::log10(v) : v);
  }
  [[nodiscard]] double value(const double p) const {
    const double d = (p - a) / b;
    return log ? std::pow(10.0, d) : d;
  }
};

// The x (horizontal) or y axis of panel p.
inline Axis axis(const std::vector<Element>& all, const int p,
                 const bool horizontal, const bool log) {
  Axis ax;
  ax.log = log;
  for (const Element& e : all) {
    if (e.panel != p) {
      continue;
    }
    const auto it = e.group.find("class");
    if (e.tag == "line" && it != e.group.end() && it->second == "grid") {
      const bool vertical = e.get("x1") == e.get("x2");
      if (vertical == horizontal) {
        ax.pixels.push_back(horizontal ? e.number("x1") : e.number("y1"));
      }
    }
    if (e.tag == "text" &&
        e.get("class") == (horizontal ? "x-tick" : "y-tick")) {
      ax.values.push_back(std::strtod(e.text.c_str(), nullptr));
    }
  }
  if (ax.values.size() >= 2 && ax.values.size() == ax.pixels.size()) {
    const auto d = [&](const double v) { return log ? std::log10(v) : v; };
    const double v0 = d(ax.values.front());
    const double v1 = d(ax.values.back());
    ax.b = (ax.pixels.back() - ax.pixels.front()) / (v1 - v0);
    ax.a = ax.pixels.front() - ax.b * v0;
  }
  return ax;
}

// The points of a path's d attribute, one vector a subpath.
inline std::vector<std::vector<std::pair<double, double>>> path_points(
    const std::string& d) {
  std::vector<std::vector<std::pair<double, double>>> parts;
  const char* p = d.c_str();
  while (*p != '\0') {
    const char c = *p;
    if (c == ' ') {
      p++;
      continue;
    }
    if (c == 'M') {
      parts.emplace_back();
    }
    char* end = nullptr;
    const double x = std::strtod(p + 1, &end);
    const double y = std::strtod(end, &end);
    if (parts.empty()) {
      parts.emplace_back();
    }
    parts.back().emplace_back(x, y);
    p = end;
  }
  return parts;
}

}  // namespace svg
