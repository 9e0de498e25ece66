// The kit's static toolbox: number, duration and colour texts for the screens,
// date comparisons and the camera's small geometry. Texts use "." as the
// decimal separator.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/math.h"
#include "platform/engine/time.h"

namespace Engine {
class SceneObject;
class Transform;
}  // namespace Engine

namespace OrvelKit {

class Utilities {
public:
    // Set while a room's unlock animation plays: the lock panel sets it when a
    // new building arrives, the room's construction animation clears it, and
    // the main screen's statistics button does nothing while it is set. Kept
    // by the current world, so a world built again starts with it clear.
    static bool BuildingConstructing();
    static void SetBuildingConstructing(bool constructing);

    // A new empty object under parent (a root of the active scene when null),
    // named when a name is given; its transform.
    static Engine::Transform& CreateTransform(Engine::SceneObject* parent = nullptr, std::string_view name = {});
    // Makes sure the scene has a UI event system, through the UI seam
    // (kit/ui_input_seam.h); nothing while no seam is installed.
    static void CreateEventSystemIfNull(Engine::SceneObject* parent = nullptr);

    class UI {
    public:
        // Some UI object under the position (pixels) belongs to a screen-space
        // overlay canvas or is an interactable button; false with no event system.
        static bool IsPositionOverUI(Engine::Vector2 screenPosition);
        // The nearest canvas above the object (or on it) is a screen-space overlay.
        static bool IsOnOverlayCanvas(const Engine::SceneObject& object);
    };

    class Format {
    public:
        // Suffix by power-of-1,000 index: 0 "", 1 "k", 2 "m", 3 "b", 4 "t".
        static const std::map<int, std::string>& units();
        static constexpr int charA = 'a';

        // Whole thousands, millions or billions, truncated: 10000 -> "10000",
        // 10001 -> "10k", 10000001 -> "10m", 25000000000 -> "25b".
        static std::string Formatint64Value(std::int64_t value);
        // Below 1: up to two decimals; below 1,000,000: a whole number; above:
        // one truncated decimal and a suffix, k m b t, then aa, ab, ... ba ...
        // Not-a-number and infinities give "0".
        static std::string FormatFloatValue(double value);
        // "mm:ss" below an hour, else "hh:mm:ss" with the total hours (a day or
        // more shows 24 and up). Negative durations show as zero.
        static std::string FormatSeconds(int seconds);
        // Always "hh:mm:ss" with the total hours; negative durations show as zero.
        static std::string FormatFullTime(int seconds);

        // Components on a 0 to 255 scale.
        static Engine::Color CreateColor(float r, float g, float b, float a);
        // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex digits of either case).
        // Text that does not parse is logged and gives transparent black.
        static Engine::Color ParseColor(std::string_view text);
    };

    class Date {
    public:
        static constexpr std::string_view DateTimeFormat = "yyyy-MM-dd HH:mm:ss";
        static constexpr std::string_view DateFormat = "yyyy-MM-dd";
        static constexpr std::string_view ShortDateFormat = "MM-dd";

        // The smallest and largest date-times (0001-01-01 00:00:00.000 and
        // 9999-12-31 23:59:59.999); stored "no time yet" marks use MinValue.
        static Engine::DateTime MinValue();
        static Engine::DateTime MaxValue();

        // Same calendar day (the day of week field is not read).
        static bool IsSameDate(const Engine::DateTime& a, const Engine::DateTime& b);
        // Week of the year, 1 up: week 1 runs from 1 January to the first Sunday,
        // each later week starts on a Monday.
        static int GetWeekOfYear(const Engine::DateTime& d);
        // Both fall in one Monday-to-Sunday week, also across a new year.
        // False when either is MinValue or MaxValue.
        static bool IsSameWeek(const Engine::DateTime& a, const Engine::DateTime& b);
    };

    class UMath {
    public:
        static constexpr double G_Epsilon1 = 0.1;
        static constexpr double G_Epsilon2 = 0.01;
        static constexpr double G_Epsilon3 = 0.001;
        static constexpr double G_Epsilon4 = 0.0001;
        static constexpr double G_Epsilon5 = 0.00001;
        static constexpr int Precision = 1000;
        static constexpr double PrecisionFactor = 0.001;

        // Segments a (aBegin to aEnd) and b cross at one point strictly inside
        // both; point is set to it, or to zero when they do not. Segments in
        // different planes, parallel ones and ones that only touch do not cross.
        static bool TryGetIntersectPoint(Engine::Vector3 aBegin, Engine::Vector3 aEnd, Engine::Vector3 bBegin,
                                         Engine::Vector3 bEnd, Engine::Vector3& point);
        static bool TryGetIntersectPoint(Engine::Vector2 aBegin, Engine::Vector2 aEnd, Engine::Vector2 bBegin,
                                         Engine::Vector2 bEnd, Engine::Vector2& point);
        // x1 * y2 - y1 * x2.
        static float Cross(Engine::Vector2 a, Engine::Vector2 b);
        // Whether point lies inside or on the edge of the convex polygon, in
        // the polygon's own plane (a point off the plane is tested by its
        // projection). False for fewer than 3 points or a polygon without area.
        static bool PointInPolygon(Engine::Vector3 point, std::span<const Engine::Vector3> polygon);
        // The lowest bit is set (true for negative odd numbers too).
        static bool IsOdd(int value);
        // Rotated about the z axis (ApplyRotationToVector) or the y axis (XZ); degrees.
        static Engine::Vector3 ApplyRotationToVector(Engine::Vector3 v, float degrees);
        static Engine::Vector3 ApplyRotationToVectorXZ(Engine::Vector3 v, float degrees);
        // The dot product is above 0.
        static bool IsForward(Engine::Vector3 forward, Engine::Vector3 direction);
        // The y component of forward x direction is below 0.
        static bool IsRight(Engine::Vector3 forward, Engine::Vector3 direction);
    };
};

}  // namespace OrvelKit
