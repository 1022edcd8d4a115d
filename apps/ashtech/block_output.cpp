#include "block_output.h"

#include <fmt/format.h>

#include <cmath>

#include "contracts/blocks/a_position_block.h"
#include "contracts/blocks/a_raw_obs_block.h"
#include "contracts/blocks/a_record_blocks.h"
#include "contracts/blocks/a_sensor_blocks.h"
#include "contracts/blocks/a_waas_data.h"
#include "json_line.h"
#include "record_fields.h"

namespace {

// Record fields as JSON members.
struct Json_Sink {
    Json_Line& line;
    template <typename T>
    void operator()(const char* name, const T& v) {
        line.Field(name, v);
    }
    template <typename T>
    void Array(const char* name, const T* v, size_t n) {
        line.Array(name, v, n);
    }
};

// Record fields as "name value" columns.
struct Text_Sink {
    std::string& out;
    template <typename T>
    void operator()(const char* name, const T& v) {
        if constexpr (std::is_floating_point_v<T>)
            fmt::format_to(std::back_inserter(out), " {}={:.12g}", name, static_cast<double>(v));
        else
            fmt::format_to(std::back_inserter(out), " {}={}", name, v);
    }
    template <typename T>
    void Array(const char* name, const T* v, size_t n) {
        fmt::format_to(std::back_inserter(out), " {}=", name);
        for (size_t i = 0; i < n; ++i)
            fmt::format_to(std::back_inserter(out), "{}{:.6g}", i ? "," : "",
                           static_cast<double>(v[i]));
    }
};

template <typename Record>
void Record_Line(Output_Format format, const char* type, const char* label, const Record& r,
                 const std::string& receiver, std::string& out) {
    if (format == Output_Format::Json_Lines) {
        Json_Line line(out);
        line.Begin(type);
        if (!receiver.empty()) line.Field("receiver", receiver);
        Json_Sink sink{line};
        Visit_Fields(sink, r);
        line.End();
        return;
    }
    if (!receiver.empty()) fmt::format_to(std::back_inserter(out), "[{}] ", receiver);
    fmt::format_to(std::back_inserter(out), "{:<5}", label);
    Text_Sink sink{out};
    Visit_Fields(sink, r);
    out += '\n';
}

void Obs_Json(ARawObsBlock& b, const std::string& receiver, std::string& out) {
    Json_Line line(out);
    line.Begin("obs");
    if (!receiver.empty()) line.Field("receiver", receiver);
    line.Field("week", b.GetWeek()).Field("sec", b.GetSec());
    int types = b.GetNumObsTypes();
    line.Open_Array("obs_types");
    for (int k = 0; k < types; ++k) {
        if (k) out += ',';
        line.Value(b.GetObsType(k));
    }
    line.Close_Array();
    line.Open_Array("sats");
    for (int s = 0; s < b.GetNumSat(); ++s) {
        line.Open_Object();
        line.Field("sv", b.GetSvNumber(s))
            .Field("elevation", b.GetElevation(s))
            .Field("azimuth", b.GetAzimuth(s))
            .Field("channel", static_cast<int>(b.GetChannel(s)));
        line.Open_Array("signals");
        for (int k = 0; k < types; ++k) {
            int t = b.GetObsType(k);
            line.Open_Object();
            line.Field("obs_type", t)
                .Field("flag", static_cast<int>(b.GetFlag(s, t)))
                .Field("strength", b.GetSignalStrength(s, t))
                .Field("code", b.GetCode(s, t))
                .Field("phase", b.GetPhase(s, t))
                .Field("doppler", b.GetDoppler(s, t));
            line.Close_Object();
        }
        line.Close_Array();
        line.Close_Object();
    }
    line.Close_Array();
    line.End();
}

void Obs_Text(ARawObsBlock& b, const std::string& receiver, std::string& out) {
    std::string tag = receiver.empty() ? "" : "[" + receiver + "] ";
    fmt::format_to(std::back_inserter(out), "{}OBS  week {:4d} sec {:13.3f}  {:2d} sats\n", tag,
                   b.GetWeek(), b.GetSec(), b.GetNumSat());
    const char* names[] = {"CA", "L1", "L2", "T3", "T4"};
    for (int s = 0; s < b.GetNumSat(); ++s) {
        fmt::format_to(std::back_inserter(out), "{}     sv {:2d} el {:5.1f} az {:5.1f} ch {:2d}",
                       tag, b.GetSvNumber(s), b.GetElevation(s), b.GetAzimuth(s),
                       static_cast<int>(b.GetChannel(s)));
        for (int k = 0; k < b.GetNumObsTypes(); ++k) {
            int t = b.GetObsType(k);
            fmt::format_to(
                std::back_inserter(out), " | {} {:15.3f} m {:16.3f} c {:10.3f} Hz f{:3d} s{:3.0f}",
                t >= 0 && t < 5 ? names[t] : "??", b.GetCode(s, t), b.GetPhase(s, t),
                b.GetDoppler(s, t), static_cast<int>(b.GetFlag(s, t)), b.GetSignalStrength(s, t));
        }
        out += '\n';
    }
}

}  // namespace

void Block_Output::Append(Posted_Block& block, std::string& out,
                          const std::string& receiver) const {
    const bool json = format_ == Output_Format::Json_Lines;
    const std::string tag = receiver.empty() ? "" : "[" + receiver + "] ";
    switch (block.Kind()) {
        case Block_Kind::Observation:
            if (ARawObsBlock* obs = block.Obs_Block()) {
                if (json)
                    Obs_Json(*obs, receiver, out);
                else
                    Obs_Text(*obs, receiver, out);
            }
            return;
        case Block_Kind::Position: {
            auto* p = static_cast<APositionBlock*>(block.Data_Block());
            const double* xyz = p->Pos();
            if (json) {
                Json_Line line(out);
                line.Begin("pos");
                if (!receiver.empty()) line.Field("receiver", receiver);
                line.Field("week", p->Week())
                    .Field("sec", p->Sec())
                    .Field("x", xyz[0])
                    .Field("y", xyz[1])
                    .Field("z", xyz[2]);
                line.End();
            } else {
                fmt::format_to(std::back_inserter(out),
                               "{}POS  week {:4d} sec {:13.3f}  x {:14.3f} y {:14.3f} z {:14.3f}\n",
                               tag, p->Week(), p->Sec(), xyz[0], xyz[1], xyz[2]);
            }
            return;
        }
        case Block_Kind::Ephemeris:
            Record_Line(format_, "eph", "EPH",
                        static_cast<ARawEphBlock*>(block.Data_Block())->Record(), receiver, out);
            return;
        case Block_Kind::Glonass_Ephemeris:
            Record_Line(format_, "geph", "GEPH",
                        static_cast<ARawEphGloBlock*>(block.Data_Block())->Record(), receiver, out);
            return;
        case Block_Kind::Almanac:
            Record_Line(format_, "alm", "ALM",
                        static_cast<ARawAlmBlock*>(block.Data_Block())->Record(), receiver, out);
            return;
        case Block_Kind::Ionosphere:
            Record_Line(format_, "iono", "IONO",
                        static_cast<AIonoRawBlock*>(block.Data_Block())->Record(), receiver, out);
            return;
        case Block_Kind::Utc:
            Record_Line(format_, "utc", "UTC",
                        static_cast<AUTCTimeBlock*>(block.Data_Block())->Record(), receiver, out);
            return;
        case Block_Kind::Voltage: {
            const Voltage_Data& v = static_cast<AVoltageBlock*>(block.Data_Block())->Record();
            int n = std::max(0, std::min(v.count, Voltage_Data::MAX_VOLTAGES));
            if (json) {
                Json_Line line(out);
                line.Begin("voltage");
                if (!receiver.empty()) line.Field("receiver", receiver);
                line.Field("time", v.time).Array("volts", v.volts, static_cast<size_t>(n));
                line.End();
            } else {
                fmt::format_to(std::back_inserter(out), "{}VOLT time {:.3f}", tag, v.time);
                for (int i = 0; i < n; ++i)
                    fmt::format_to(std::back_inserter(out), " {:.3f} V", v.volts[i]);
                out += '\n';
            }
            return;
        }
        case Block_Kind::Met_Tilt: {
            auto* m = static_cast<AMetTiltData*>(block.Data_Block());
            if (json) {
                Json_Line line(out);
                line.Begin("met");
                if (!receiver.empty()) line.Field("receiver", receiver);
                line.Field("time", m->RSec())
                    .Field("text1", m->First_Text().GetString())
                    .Field("text2", m->Second_Text().GetString());
                line.End();
            } else {
                fmt::format_to(std::back_inserter(out), "{}MET  time {:.3f} '{}' '{}'\n", tag,
                               m->RSec(), m->First_Text().GetString(),
                               m->Second_Text().GetString());
            }
            return;
        }
        case Block_Kind::Weather: {
            auto* w = static_cast<AWeatherData*>(block.Data_Block());
            if (json) {
                Json_Line line(out);
                line.Begin("weather");
                if (!receiver.empty()) line.Field("receiver", receiver);
                line.Field("time", w->Rtime())
                    .Field("temperature", w->Temperatur())
                    .Field("humidity", w->Humidity())
                    .Field("pressure", w->Pressure());
                line.End();
            } else {
                fmt::format_to(std::back_inserter(out),
                               "{}WTHR time {:.3f} temperature {:.2f} C humidity {:.1f} % pressure "
                               "{:.2f} mbar\n",
                               tag, w->Rtime(), w->Temperatur(), w->Humidity(), w->Pressure());
            }
            return;
        }
        case Block_Kind::Tilt: {
            auto* t = static_cast<ATiltData*>(block.Data_Block());
            if (json) {
                Json_Line line(out);
                line.Begin("tilt");
                if (!receiver.empty()) line.Field("receiver", receiver);
                line.Field("time", t->RSec())
                    .Field("tilt_x", t->Tilt_X_EastWest())
                    .Field("tilt_y", t->Tilt_Y_NorthSouth());
                line.End();
            } else {
                fmt::format_to(std::back_inserter(out), "{}TILT time {:.3f} x {:.4f} y {:.4f}\n",
                               tag, t->RSec(), t->Tilt_X_EastWest(), t->Tilt_Y_NorthSouth());
            }
            return;
        }
        case Block_Kind::Waas: {
            auto* w = static_cast<AWAASData*>(block.Data_Block());
            if (json) {
                Json_Line line(out);
                line.Begin("waas");
                if (!receiver.empty()) line.Field("receiver", receiver);
                line.Field("time", w->RSec()).Field("sat", w->Sat()).Field("message", w->Message());
                line.Open_Array("corrections");
                for (int i = 0; i < w->NumSat(); ++i) {
                    line.Open_Object();
                    line.Field("sv", w->Id(i))
                        .Field("prc", w->Prc(i))
                        .Field("udrei", w->Udre(i))
                        .Field("degradation", w->DegF(i));
                    line.Close_Object();
                }
                line.Close_Array();
                line.End();
            } else {
                fmt::format_to(std::back_inserter(out),
                               "{}WAAS time {:.3f} sat {} message {} corrections {}\n", tag,
                               w->RSec(), w->Sat(), w->Message(), w->NumSat());
            }
            return;
        }
    }
}

void Block_Output::Append_Report(const Report& r, std::string& out) const {
    if (format_ == Output_Format::Json_Lines) {
        Json_Line line(out);
        line.Begin("report")
            .Field("number", r.number)
            .Field("status", r.status)
            .Field("code", r.code)
            .Field("source", r.file)
            .Field("text", r.text);
        line.End();
        return;
    }
    fmt::format_to(std::back_inserter(out), "REP  #{:<5d} status {} code {:3d} {:<16} {}\n",
                   r.number, r.status, r.code, r.file, r.text);
}
