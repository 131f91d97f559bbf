#include "entity/special/soundeff/se_creat.h"

#include <array>
#include <cmath>

#include "databases/db_engine.h"
#include "databases/db_sound_names.h"
#include "entity/mobile/mb_funcs.h"
#include "entity/special/race/rc_funcs.h"
#include "entity/special/soundeff/se_funcs.h"
#include "entity/special/soundeff/se_updt.h"
#include "entity/special/update/up_funcs.h"
#include "entity/system/en_attrib.h"
#include "entity/system/en_funcs.h"
#include "entity/system/en_lists.h"
#include "entity/system/en_msgs.h"
#include "platform/log.h"
#include "platform/memory.h"
#include "screens/fe_sounds.h"
#include "screens/fe_voice_lists.h"

namespace {

constexpr int32_t CAR_VOICE_FREQUENCY = 22050;  // samples per second, the engines' recorded rate
constexpr int32_t LOOPING = 1;
constexpr int32_t ONE_SHOT = 0;
constexpr int32_t KEPT = 1;  // a voice outlives its end: its slot owns it

// Bank sounds of the car slots that are not the engine's own: wind, surfaces, tyres.
constexpr int32_t BANK_WIND = 32;
constexpr int32_t BANK_FIRST_SURFACE = 33;  // TYPE_NOISE_TARMAC_INTERNAL; the others follow in slot order
constexpr int32_t BANK_TYRE_SQUEAK = 43;
constexpr int32_t BANK_TYRE_SQUEAL = 44;
constexpr int32_t BANK_TYRE_SQUALL = 45;

struct t_race_voice {
    int32_t bank;
    int32_t loop;
    float volume;
};

// The race's slot by slot, in environment sample order.
constexpr std::array<t_race_voice, ENVIRONMENT_SAMPLE_COUNT> RACE_VOICES = {{
    {46, LOOPING, 1.0f},  {47, LOOPING, 1.0f},  {48, LOOPING, 1.0f},                         // crowd, PA
    {15, ONE_SHOT, 1.0f}, {16, ONE_SHOT, 1.0f}, {17, ONE_SHOT, 1.0f},                        // gears
    {18, ONE_SHOT, 1.0f}, {19, ONE_SHOT, 1.0f}, {20, ONE_SHOT, 1.0f}, {21, ONE_SHOT, 1.0f},  // waste gates
    {27, ONE_SHOT, 1.0f}, {28, ONE_SHOT, 1.0f}, {29, ONE_SHOT, 1.0f}, {30, ONE_SHOT, 1.0f},
    {31, ONE_SHOT, 1.0f},  // thud, rattles
    {22, ONE_SHOT, 1.0f}, {23, ONE_SHOT, 1.0f}, {24, ONE_SHOT, 1.0f}, {25, ONE_SHOT, 1.0f},
    {26, ONE_SHOT, 1.0f},  // exhaust pops
    {6, ONE_SHOT, 0.0f},  {7, ONE_SHOT, 0.0f},  {8, ONE_SHOT, 0.0f},  {9, ONE_SHOT, 0.0f},
    {10, ONE_SHOT, 0.0f}, {11, ONE_SHOT, 0.0f}, {12, ONE_SHOT, 0.0f}, {13, ONE_SHOT, 0.0f},
    {14, ONE_SHOT, 0.0f},  // crashes
}};

struct t_sound_effect_record {
    int32_t sound_type;  // t_sound_effect_type
    t_vector4 offset;    // from the parent's position
    float volume;        // INT_TYPE_SOUND_VOLUME, kept as a float
    float range;         // metres
    int32_t slot_count;
    std::array<float*, SOUND_EFFECT_LISTENERS> volumes;
    std::array<int32_t*, SOUND_EFFECT_LISTENERS> frequencies;
    std::array<t_sound_channel**, SOUND_EFFECT_LISTENERS> voices;
    t_entity_links sound_effect;  // under the car or the race
    t_entity_links update;        // under the sound-effect phase
};

t_sound_effect_record& record_of(t_entity* entity)
{
    return *get_entity_record<t_sound_effect_record>(entity);
}

// Attributes.

int32_t get_int(t_entity* entity, t_int_type id)
{
    const t_sound_effect_record& r = record_of(entity);
    return id == INT_TYPE_SOUND_VOLUME ? static_cast<int32_t>(r.volume) : r.sound_type;
}

void set_int(t_entity* entity, t_int_type id, int32_t value)
{
    t_sound_effect_record& r = record_of(entity);
    if (id == INT_TYPE_SOUND_VOLUME) {
        r.volume = static_cast<float>(value);
    } else {
        r.sound_type = value;
    }
}

float get_range(t_entity* entity, t_float_type /*id*/)
{
    return record_of(entity).range;
}

void set_range(t_entity* entity, t_float_type /*id*/, float value)
{
    record_of(entity).range = value;
}

t_vector4* get_offset_pointer(t_entity* entity, t_vector_type /*id*/)
{
    return &record_of(entity).offset;
}

void set_offset(t_entity* entity, t_vector_type /*id*/, const t_vector4& value)
{
    record_of(entity).offset = value;
}

// Where the sound is: the offset from the parent, or the offset alone without one.
void get_position(t_entity* entity, t_vector_type id, t_vector4& out)
{
    const t_sound_effect_record& r = record_of(entity);
    out = r.offset;
    if (r.sound_effect.parent != nullptr) {
        t_vector4 parent;
        get_entity_vector(r.sound_effect.parent, id, parent);
        out.x += parent.x;
        out.y += parent.y;
        out.z += parent.z;
    }
}

t_entity_links& links_of(t_entity* entity, t_list_type list_type)
{
    t_sound_effect_record& r = record_of(entity);
    switch (list_type) {
    case LIST_TYPE_SOUND_EFFECT:
        return r.sound_effect;
    case LIST_TYPE_UPDATE:
        return r.update;
    default:
        invalid_list_type(entity, list_type);
    }
}

template <t_entity* t_entity_links::*field> t_entity* get_link(t_entity* entity, t_list_type list_type)
{
    return links_of(entity, list_type).*field;
}

template <t_entity* t_entity_links::*field>
void set_link(t_entity* entity, t_list_type list_type, t_entity* link)
{
    links_of(entity, list_type).*field = link;
}

constexpr t_list_accessors MEMBER_ACCESSORS = {
    nullptr,
    nullptr,
    get_link<&t_entity_links::parent>,
    set_link<&t_entity_links::parent>,
    get_link<&t_entity_links::successor>,
    set_link<&t_entity_links::successor>,
    get_link<&t_entity_links::predecessor>,
    set_link<&t_entity_links::predecessor>,
};

// Voices and slot tables.

void release_voices(t_sound_effect_record& r)
{
    for (int32_t set = 0; set < SOUND_EFFECT_LISTENERS; ++set) {
        if (r.voices[set] == nullptr) {
            continue;
        }
        for (int32_t slot = 0; slot < r.slot_count; ++slot) {
            release_counted_voice(r.voices[set][slot]);
            r.voices[set][slot] = nullptr;
        }
    }
}

void free_slot_tables(t_sound_effect_record& r)
{
    for (int32_t set = 0; set < SOUND_EFFECT_LISTENERS; ++set) {
        for (void* table : {static_cast<void*>(r.volumes[set]), static_cast<void*>(r.frequencies[set]),
                            static_cast<void*>(r.voices[set])}) {
            if (table != nullptr) {
                free_memory(table);
            }
        }
        r.volumes[set] = nullptr;
        r.frequencies[set] = nullptr;
        r.voices[set] = nullptr;
    }
    r.slot_count = 0;
}

template <typename T> T* allocate_slots(int32_t count)
{
    auto* table = static_cast<T*>(allocate_memory(sizeof(T) * static_cast<std::size_t>(count)));
    for (int32_t i = 0; i < count; ++i) {
        table[i] = T{};
    }
    return table;
}

void allocate_slot_tables(t_sound_effect_record& r, int32_t count, float volume)
{
    free_slot_tables(r);
    r.slot_count = count;
    for (int32_t set = 0; set < SOUND_EFFECT_LISTENERS; ++set) {
        r.volumes[set] = allocate_slots<float>(count);
        r.frequencies[set] = allocate_slots<int32_t>(count);
        r.voices[set] = allocate_slots<t_sound_channel*>(count);
        for (int32_t slot = 0; slot < count; ++slot) {
            r.volumes[set][slot] = volume;
        }
    }
}

// A voice of a bank sound in a slot of both sets, unless the slot has one already. A frequency
// of 0 is the bank sound's own rate.
void make_slot_voice(t_sound_effect_record& r, int32_t slot, int32_t bank, int32_t frequency, float volume,
                     int32_t loop)
{
    if (bank < 1 || bank >= SOUND_SAMPLE_NAME_COUNT) {
        return;
    }
    const int32_t rate = frequency != 0 ? frequency : get_sound_effect_sample(bank);
    for (int32_t set = 0; set < SOUND_EFFECT_LISTENERS; ++set) {
        if (r.voices[set][slot] != nullptr) {
            continue;
        }
        r.voices[set][slot] = create_counted_voice(bank, 0.0f, rate, volume, loop, KEPT, 0);
        r.frequencies[set][slot] = rate;
    }
}

const t_engine_data* engine_of(t_entity* car)
{
    return car != nullptr ? static_cast<const t_engine_data*>(get_entity_ptr(car, PTR_TYPE_CAR_ENGINE_DATA))
                          : nullptr;
}

void make_engine_voice(t_sound_effect_record& r, const t_engine_data* engine, int32_t slot)
{
    if (engine != nullptr && engine->sound_sample[static_cast<std::size_t>(slot)] >= 1) {
        make_slot_voice(r, slot, engine->sound_sample[static_cast<std::size_t>(slot)], CAR_VOICE_FREQUENCY,
                        1.0f, LOOPING);
    }
}

void create_car_voices(t_sound_effect_record& r, t_entity* car)
{
    allocate_slot_tables(r, CAR_SAMPLE_COUNT, 0.0f);
    const t_engine_data* engine = engine_of(car);
    for (int32_t slot : {CAR_SAMPLE_BASE2, CAR_SAMPLE_BASE2_DISTORTION, CAR_SAMPLE_GEARBOX_WHINE}) {
        make_engine_voice(r, engine, slot);
    }
    make_slot_voice(r, CAR_SAMPLE_TYPE_NOISE_TARMAC_EXTERNAL,
                    BANK_FIRST_SURFACE + CAR_SAMPLE_TYPE_NOISE_TARMAC_EXTERNAL -
                        CAR_SAMPLE_TYPE_NOISE_TARMAC_INTERNAL,
                    0, 1.0f, LOOPING);
    make_slot_voice(r, CAR_SAMPLE_TYRE_SQUEAL, BANK_TYRE_SQUEAL, 0, 0.0f, LOOPING);
}

void create_race_voices(t_sound_effect_record& r)
{
    allocate_slot_tables(r, ENVIRONMENT_SAMPLE_COUNT, 1.0f);
    for (int32_t slot = 0; slot < ENVIRONMENT_SAMPLE_COUNT; ++slot) {
        const t_race_voice& voice = RACE_VOICES[static_cast<std::size_t>(slot)];
        make_slot_voice(r, slot, voice.bank, 0, voice.volume, voice.loop);
    }
}

// Operations.

t_entity* create_sound_effect_entity(t_entity_type type, t_entity_attributes attributes)
{
    t_entity* entity = alloc_entity(type);
    if (entity == nullptr) {
        return nullptr;
    }
    t_sound_effect_record& r = record_of(entity);
    r.offset = {0.0f, 0.0f, 0.0f, 0.0f};
    r.volume = 1.0f;
    apply_entity_attributes(entity, attributes);
    // Both lists are joined at the front, whatever predecessor the attributes named.
    t_entity* parent = r.sound_effect.parent;
    r.update = {};
    r.sound_effect = {};
    if (t_entity* phase = get_update_phase_list(UPDATE_PHASE_SOUND_EFFECTS)) {
        entity_list_insert(entity, LIST_TYPE_UPDATE, phase, nullptr);
    }
    if (parent != nullptr) {
        entity_list_insert(entity, LIST_TYPE_SOUND_EFFECT, parent, nullptr);
    }
    return entity;
}

void destroy_sound_effect(t_entity* entity)
{
    t_sound_effect_record& r = record_of(entity);
    release_voices(r);
    free_slot_tables(r);
    entity_list_remove(entity, LIST_TYPE_UPDATE);
    entity_list_remove(entity, LIST_TYPE_SOUND_EFFECT);
    free_entity(entity);
}

int32_t accept_message(t_entity_message /*message*/, t_entity* /*entity*/, const t_message_value& /*first*/,
                       t_message_arguments& /*further*/)
{
    return 1;
}

}  // namespace

void register_sound_effect_entity_class()
{
    set_entity_class_record_size(ENTITY_TYPE_SOUND_EFFECT, sizeof(t_sound_effect_record));
    t_entity_class_ops& ops = get_entity_class_ops(ENTITY_TYPE_SOUND_EFFECT);
    ops.create = create_sound_effect_entity;
    ops.destroy = destroy_sound_effect;
    ops.destroy_family = destroy_sound_effect;
    ops.kill = empty_entity_operation;
    ops.update = update_sound_effect;
    for (t_int_type id : {INT_TYPE_ENTITY_SUB_TYPE, INT_TYPE_SOUND_VOLUME}) {
        install_int_accessors(ENTITY_TYPE_SOUND_EFFECT, id, {set_int, set_int, get_int});
    }
    install_float_accessors(ENTITY_TYPE_SOUND_EFFECT, FLOAT_TYPE_RANGE, {set_range, get_range, set_range});
    install_vector_accessors(ENTITY_TYPE_SOUND_EFFECT, VECTOR_TYPE_POSITION,
                             {get_offset_pointer, set_offset, get_position, set_offset});
    for (t_list_type list_type : {LIST_TYPE_SOUND_EFFECT, LIST_TYPE_UPDATE}) {
        install_list_accessors(ENTITY_TYPE_SOUND_EFFECT, list_type, MEMBER_ACCESSORS);
    }
}

void register_sound_effect_messages()
{
    for (t_entity_message message :
         {ENTITY_MESSAGE_SOUND_EFFECT_86, ENTITY_MESSAGE_SOUND_EFFECT_87, ENTITY_MESSAGE_SOUND_EFFECT_88}) {
        register_entity_message_handler(ENTITY_TYPE_SOUND_EFFECT, message, accept_message);
    }
}

void create_sound_effect(t_entity* sound_effect, t_entity* owner)
{
    t_sound_effect_record& r = record_of(sound_effect);
    switch (r.sound_type) {
    case SOUND_EFFECT_CAR:
        create_car_voices(r, owner);
        break;
    case SOUND_EFFECT_RACE:
        create_race_voices(r);
        break;
    default:
        fatal_error("SOUNDEFF: Unknown sound type %d", r.sound_type);
    }
}

void setup_player_car_sounds(t_entity* car)
{
    t_entity* sound_effect = car != nullptr ? get_entity_first(car, LIST_TYPE_SOUND_EFFECT) : nullptr;
    if (sound_effect == nullptr || !sound_effect_has_voice_sets(sound_effect)) {
        return;
    }
    t_sound_effect_record& r = record_of(sound_effect);
    if (r.sound_type != SOUND_EFFECT_CAR) {
        return;
    }
    const t_engine_data* engine = engine_of(car);
    for (int32_t slot : {CAR_SAMPLE_BASE1, CAR_SAMPLE_TURBO, CAR_SAMPLE_AIR_FILTER}) {
        make_engine_voice(r, engine, slot);
    }
    make_slot_voice(r, CAR_SAMPLE_WIND_NOISE, BANK_WIND, 0, 1.0f, LOOPING);
    for (int32_t slot = CAR_SAMPLE_TYPE_NOISE_TARMAC_INTERNAL;
         slot <= CAR_SAMPLE_TYPE_NOISE_WET_SURFACE_EXTERNAL; ++slot) {
        make_slot_voice(r, slot, BANK_FIRST_SURFACE + slot - CAR_SAMPLE_TYPE_NOISE_TARMAC_INTERNAL, 0, 1.0f,
                        LOOPING);
    }
    make_slot_voice(r, CAR_SAMPLE_TYRE_SQUEAK, BANK_TYRE_SQUEAK, 0, 0.0f, LOOPING);
    make_slot_voice(r, CAR_SAMPLE_TYRE_SQUALL, BANK_TYRE_SQUALL, 0, 0.0f, LOOPING);
}

void stop_sound_effect_voices(t_entity* sound_effect)
{
    if (sound_effect != nullptr) {
        release_voices(record_of(sound_effect));
    }
}

void create_race_sound_effect(t_entity* race)
{
    t_entity* sound_effect = create_entity(
        ENTITY_TYPE_SOUND_EFFECT,
        {entity_attr_parent(LIST_TYPE_UPDATE, get_update_phase_list(UPDATE_PHASE_SOUND_EFFECTS)),
         entity_attr_parent(LIST_TYPE_SOUND_EFFECT, race),
         entity_attr_int(INT_TYPE_ENTITY_SUB_TYPE, SOUND_EFFECT_RACE)});
    if (sound_effect != nullptr) {
        stop_sound_effect_voices(sound_effect);
        create_sound_effect(sound_effect, race);
    }
}

bool get_sound_effect_offer(t_entity* sound_effect, int32_t slot, t_sound_offer& out)
{
    t_sound_effect_record& r = record_of(sound_effect);
    if (!sound_effect_has_voice_sets(sound_effect) || slot < 0 || slot >= r.slot_count) {
        return false;
    }
    bool any = false;
    for (int32_t set = 0; set < SOUND_EFFECT_LISTENERS; ++set) {
        const auto l = static_cast<std::size_t>(set);
        out.channels[l] = r.voices[set][slot];
        out.volumes[l] = r.volumes[set][slot] * r.volume;
        out.frequencies[l] = r.frequencies[set][slot];
        out.distances[l] = r.range;
        any = any || out.channels[l] != nullptr;
    }
    return any;
}

int32_t get_sound_effect_slot_count(t_entity* sound_effect)
{
    return record_of(sound_effect).slot_count;
}

float* get_sound_effect_volumes(t_entity* sound_effect, int32_t listener)
{
    t_sound_effect_record& r = record_of(sound_effect);
    return listener >= 0 && listener < SOUND_EFFECT_LISTENERS ? r.volumes[listener] : nullptr;
}

int32_t* get_sound_effect_frequencies(t_entity* sound_effect, int32_t listener)
{
    t_sound_effect_record& r = record_of(sound_effect);
    return listener >= 0 && listener < SOUND_EFFECT_LISTENERS ? r.frequencies[listener] : nullptr;
}

t_sound_channel* get_sound_effect_voice(t_entity* sound_effect, int32_t listener, int32_t slot)
{
    t_sound_effect_record& r = record_of(sound_effect);
    if (listener < 0 || listener >= SOUND_EFFECT_LISTENERS || r.voices[listener] == nullptr || slot < 0 ||
        slot >= r.slot_count) {
        return nullptr;
    }
    return r.voices[listener][slot];
}

bool sound_effect_has_voice_sets(t_entity* sound_effect)
{
    const t_sound_effect_record& r = record_of(sound_effect);
    return r.slot_count > 0 && r.volumes[0] != nullptr && r.volumes[1] != nullptr;
}
