#include "cars/car_design.h"

#include <sstream>

namespace {

struct t_line_reader {
    std::istringstream words;
    std::string fault;
};

bool read_floats(std::istringstream& words, float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!(words >> values[i])) {
            return false;
        }
    }
    return true;
}

template <std::size_t N> bool read_array(std::istringstream& words, std::array<float, N>& values)
{
    return read_floats(words, values.data(), static_cast<int>(N));
}

bool read_style(std::istringstream& words, t_car_style& style)
{
    std::string name;
    if (!(words >> name)) {
        return false;
    }
    if (name == "open") {
        style = CAR_STYLE_OPEN;
    } else if (name == "closed") {
        style = CAR_STYLE_CLOSED;
    } else if (name == "open_wheel") {
        style = CAR_STYLE_OPEN_WHEEL;
    } else {
        return false;
    }
    return true;
}

bool read_wing(std::istringstream& words, t_wing& wing)
{
    wing.present = true;
    float values[7];
    if (!read_floats(words, values, 7)) {
        return false;
    }
    wing.leading_z = values[0];
    wing.chord = values[1];
    wing.span = values[2];
    wing.height = values[3];
    wing.thickness = values[4];
    wing.plate_height = values[5];
    wing.pylon_drop = values[6];
    return wing.chord > 0.0f && wing.span > 0.0f;
}

bool read_lamp(std::istringstream& words, t_car_lamp& lamp)
{
    float values[5];
    if (!read_floats(words, values, 5)) {
        return false;
    }
    lamp = {values[0], values[1], values[2], values[3], values[4]};
    return lamp.radius > 0.0f;
}

bool read_cabin(std::istringstream& words, t_cabin& cabin)
{
    cabin.present = true;
    float values[8];
    if (!read_floats(words, values, 8)) {
        return false;
    }
    cabin.front_z = values[0];
    cabin.roof_front_z = values[1];
    cabin.roof_back_z = values[2];
    cabin.back_z = values[3];
    cabin.belt = values[4];
    cabin.roof = values[5];
    cabin.base_ratio = values[6];
    cabin.top_ratio = values[7];
    return cabin.front_z > cabin.roof_front_z && cabin.roof_front_z > cabin.roof_back_z &&
           cabin.roof_back_z > cabin.back_z && cabin.roof > cabin.belt;
}

// The rest of the line, blanks kept between words.
std::string rest_of_line(std::istringstream& words)
{
    std::string text;
    std::getline(words >> std::ws, text);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

bool read_design_line(const std::string& keyword, std::istringstream& words, t_car_design& design)
{
    if (keyword == "car") {
        return static_cast<bool>(words >> design.type);
    }
    if (keyword == "style") {
        return read_style(words, design.style);
    }
    if (keyword == "size") {
        return static_cast<bool>(words >> design.length >> design.width >> design.height);
    }
    if (keyword == "axles") {
        return static_cast<bool>(words >> design.front_axle_z >> design.back_axle_z) &&
               design.front_axle_z > design.back_axle_z;
    }
    if (keyword == "track") {
        return read_array(words, design.track);
    }
    if (keyword == "wheel_radius") {
        return read_array(words, design.wheel_radius);
    }
    if (keyword == "tyre_width") {
        return read_array(words, design.tyre_width);
    }
    if (keyword == "rim_radius") {
        return read_array(words, design.rim_radius);
    }
    if (keyword == "exponents") {
        return static_cast<bool>(words >> design.lower_exponent >> design.upper_exponent) &&
               design.lower_exponent >= 1.0f && design.upper_exponent >= 1.0f;
    }
    if (keyword == "hump_width") {
        return static_cast<bool>(words >> design.hump_width) && design.hump_width > 0.0f;
    }
    if (keyword == "station") {
        t_body_station station{};
        if (!read_floats(words, &station.z, 7)) {
            return false;
        }
        if (!design.stations.empty() && station.z >= design.stations.back().z) {
            return false;  // front to back
        }
        design.stations.push_back(station);
        return station.half_width >= 0.0f && station.roof >= station.bottom;
    }
    if (keyword == "cabin") {
        return read_cabin(words, design.cabin);
    }
    if (keyword == "rear_wing") {
        return read_wing(words, design.rear_wing);
    }
    if (keyword == "front_wing") {
        return read_wing(words, design.front_wing);
    }
    if (keyword == "headlight") {
        return read_lamp(words, design.headlight);
    }
    if (keyword == "taillight") {
        return read_lamp(words, design.taillight);
    }
    if (keyword == "exhaust") {
        std::string side;
        if (!read_array(words, design.exhaust)) {
            return false;
        }
        design.side_exhaust = (words >> side) && side == "side";
        return true;
    }
    if (keyword == "eye") {
        return read_array(words, design.eye);
    }
    if (keyword == "mirror") {
        return read_array(words, design.mirror);
    }
    if (keyword == "paint") {
        return read_array(words, design.paint);
    }
    if (keyword == "second") {
        return read_array(words, design.second);
    }
    if (keyword == "third") {
        return read_array(words, design.third);
    }
    if (keyword == "number") {
        return static_cast<bool>(words >> design.number);
    }
    if (keyword == "sponsor") {
        design.sponsor = rest_of_line(words);
        return !design.sponsor.empty();
    }
    return false;
}

}  // namespace

bool parse_car_design(const std::string& text, t_car_design& design, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::size_t comment = line.find('#');
        if (comment != std::string::npos) {
            line.resize(comment);
        }
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) {
            continue;
        }
        if (!read_design_line(keyword, words, design)) {
            error = "line " + std::to_string(number) + ": bad " + keyword + " line";
            return false;
        }
    }
    if (design.type.empty() || design.stations.size() < 4) {
        error = "a car needs its type and at least four stations";
        return false;
    }
    return true;
}

bool parse_team_liveries(const std::string& text, std::vector<t_team_livery>& liveries, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.find('#') != std::string::npos) {
            line.resize(line.find('#'));
        }
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) {
            continue;
        }
        t_team_livery livery;
        bool ok = keyword == "livery" && static_cast<bool>(words >> livery.set >> livery.car_type);
        std::string word;
        while (ok && words >> word) {
            if (word == "pattern") {
                ok = static_cast<bool>(words >> livery.pattern);
            } else if (word == "number") {
                ok = static_cast<bool>(words >> livery.number);
            } else if (word == "paint") {
                ok = read_array(words, livery.paint);
            } else if (word == "second") {
                ok = read_array(words, livery.second);
            } else if (word == "third") {
                ok = read_array(words, livery.third);
            } else if (word == "sponsor") {
                livery.sponsor = rest_of_line(words);
                ok = !livery.sponsor.empty();
                break;
            } else {
                ok = false;
            }
        }
        if (!ok || livery.sponsor.empty()) {
            error = "line " + std::to_string(number) +
                    ": expected: livery SET CAR_TYPE pattern N number N "
                    "paint r g b second r g b third r g b sponsor NAME";
            return false;
        }
        liveries.push_back(livery);
    }
    return true;
}
