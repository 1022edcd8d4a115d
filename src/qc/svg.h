// A small writer of SVG documents: the few shapes the quality pictures use,
// with coordinates rounded to a tenth of a pixel and text escaped.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qc {

class Svg {
  public:
    using Points = std::vector<std::pair<double, double>>;

    // id names the picture (the page and its tests find it by it).
    Svg(double width, double height, const std::string& id, const std::string& title);

    Svg& Line(double x1, double y1, double x2, double y2, const std::string& stroke,
              double width = 1.0, const std::string& dash = "");
    Svg& Rect(double x, double y, double w, double h, const std::string& fill,
              const std::string& stroke = "none");
    Svg& Circle(double cx, double cy, double r, const std::string& fill,
                const std::string& stroke = "none");
    Svg& Polyline(const Points& points, const std::string& stroke, double width = 1.0);
    Svg& Polygon(const Points& points, const std::string& fill);
    Svg& Text(double x, double y, const std::string& text, double size = 12,
              const std::string& anchor = "start", const std::string& fill = "#333");
    // A group of class cls; name, when given, goes into data-satellite and
    // into a tooltip.
    Svg& Open_Group(const std::string& cls, const std::string& name = "");
    Svg& Close_Group();

    // The document, with its XML namespace, ready to be a file or to be
    // placed into a page.
    std::string Finish() const;

    static std::string Escape(const std::string& text);

  private:
    std::string body_;
    std::string head_;
    int open_groups_ = 0;
};

}  // namespace qc
