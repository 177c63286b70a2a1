#include "signal/SeriesModel.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace loopchart::signal {
namespace {

std::pair<double, double> Extent(const std::vector<double>& values) {
  if (values.empty()) return {0.0, 0.0};
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return {*low, *high};
}

template <class T>
void EraseRange(std::vector<T>& list, int start, int quantity) {
  if (list.empty()) return;
  list.erase(list.begin() + start, list.begin() + start + quantity);
}

}  // namespace

SeriesModel::SeriesModel() = default;

void SeriesModel::CheckIndex(int index, const char* operation) const {
  if (index < 0 || index >= Count()) {
    throw std::out_of_range(std::string(operation) + ": point index " + std::to_string(index) +
                            " is out of range; the series has " + std::to_string(Count()) +
                            " points");
  }
}

double SeriesModel::XValue(int index) const {
  CheckIndex(index, "XValue");
  return XValues_.Values[static_cast<std::size_t>(index)];
}

double SeriesModel::YValue(int index) const {
  CheckIndex(index, "YValue");
  return YValues_.Values[static_cast<std::size_t>(index)];
}

std::string_view SeriesModel::Label(int index) const {
  CheckIndex(index, "Label");
  return labels_.empty() ? std::string_view{} : labels_[static_cast<std::size_t>(index)];
}

bool SeriesModel::HasOwnColour(int index) const { return OwnColour(index) != kSeriesOwnColour; }

std::int32_t SeriesModel::OwnColour(int index) const {
  CheckIndex(index, "Colour");
  return colours_.empty() ? kSeriesOwnColour : colours_[static_cast<std::size_t>(index)];
}

int SeriesModel::AddY(double y, std::string_view label, std::int32_t colour) {
  return AddXY(static_cast<double>(Count()), y, label, colour);
}

int SeriesModel::AddXY(double x, double y, std::string_view label, std::int32_t colour) {
  auto& xs = XValues_.Values;
  std::size_t at = xs.size();
  if (XValues_.Order == ValueOrder::Ascending) {
    at = static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin());
  } else if (XValues_.Order == ValueOrder::Descending) {
    at = static_cast<std::size_t>(std::upper_bound(xs.begin(), xs.end(), x, std::greater<>()) -
                                  xs.begin());
  }
  const auto offset = static_cast<std::ptrdiff_t>(at);
  if (!label.empty() && labels_.empty()) labels_.resize(xs.size());
  if (colour != kSeriesOwnColour && colours_.empty()) colours_.resize(xs.size(), kSeriesOwnColour);
  xs.insert(xs.begin() + offset, x);
  YValues_.Values.insert(YValues_.Values.begin() + offset, y);
  if (!labels_.empty()) labels_.insert(labels_.begin() + offset, std::string(label));
  if (!colours_.empty()) colours_.insert(colours_.begin() + offset, colour);
  Changed();
  return static_cast<int>(at);
}

void SeriesModel::Delete(int start, int quantity, bool remove_gap) {
  if (start < 0 || quantity < 0 || quantity > Count() - start) {
    throw std::out_of_range("Delete: cannot remove " + std::to_string(quantity) +
                            " points from index " + std::to_string(start) + "; the series has " +
                            std::to_string(Count()) + " points");
  }
  EraseRange(XValues_.Values, start, quantity);
  EraseRange(YValues_.Values, start, quantity);
  EraseRange(labels_, start, quantity);
  EraseRange(colours_, start, quantity);
  if (remove_gap) {
    double x = 0.0;
    for (double& value : XValues_.Values) value = x++;
  }
  Changed();
}

void SeriesModel::Clear() {
  XValues_.Values.clear();
  YValues_.Values.clear();
  labels_.clear();
  colours_.clear();
  Changed();
}

void SeriesModel::AssignPoints(std::span<const Point> points) {
  XValues_.Values.resize(points.size());
  YValues_.Values.resize(points.size());
  std::transform(points.begin(), points.end(), XValues_.Values.begin(),
                 [](const Point& p) { return p.x; });
  std::transform(points.begin(), points.end(), YValues_.Values.begin(),
                 [](const Point& p) { return p.y; });
  labels_.clear();
  colours_.clear();
  Changed();
}

void SeriesModel::BeginUpdate() { ++update_depth_; }

void SeriesModel::EndUpdate() {
  if (update_depth_ == 0) return;  // an unmatched EndUpdate is harmless
  if (--update_depth_ == 0 && changed_in_bracket_) {
    changed_in_bracket_ = false;
    DataChanged();
  }
}

void SeriesModel::Changed() {
  if (update_depth_ > 0) {
    changed_in_bracket_ = true;
  } else {
    DataChanged();
  }
}

std::pair<double, double> SeriesModel::XExtent() const { return Extent(XValues_.Values); }
std::pair<double, double> SeriesModel::YExtent() const { return Extent(YValues_.Values); }

}  // namespace loopchart::signal
