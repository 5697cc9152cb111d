/*
 * Owns the clip and mixer tables, the listener and the list of running voices, and forwards sound
 * requests to one backend. StartVoice gives each voice an id and an end time on the real-time
 * clock; SetVoice, StopVoice and IsPlaying find it again through FindVoice, which treats a voice
 * past its end time as gone. EndFrame then removes ended voices and moves positional ones along
 * with their sources. Tables are loaded first, so that clip fields in designer data can be
 * resolved by name.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/audio_clip_field.h"
#include "platform/audio/audio_source.h"
#include "platform/data/asset_catalog.h"
#include "platform/data/data_folder.h"
#include "platform/engine/engine.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace kindling {

namespace {

std::string Place(std::string_view file, std::string_view where) {
    std::string text(file);
    text += ": ";
    text += where;
    return text;
}

} // namespace

// Direction does not matter, so the pitch's magnitude is used: a 3 s clip at pitch -1.5 lasts 2 s.
// Pitch 0 is handled first because a clip of length 0 would otherwise give 0/0, a NaN that
// compares false with any time.
double PlayDuration(const AudioClip& clip, float pitch) {
    if (pitch == 0.0f) {
        return std::numeric_limits<double>::infinity();
    }
    return static_cast<double>(clip.length()) / std::fabs(static_cast<double>(pitch));
}

AudioSystem::AudioSystem(Engine& engine) : m_Engine(engine) {
    // A backend must be in place before any other call, since the listener and voice methods use
    // m_Backend without a null check.
    SetBackend(std::make_unique<RecordedAudio>());
    AudioMixer& master = AddMixer(kMasterMixer);
    master.Expose("SFXVol");
    master.Expose("MusicVol");
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) {
        backend = std::make_unique<RecordedAudio>();
    }
    m_Backend = std::move(backend);
    // This pointer borrows from m_Backend and must be refreshed whenever the backend is replaced;
    // it is null for any backend that is not a recording one.
    m_Recorded = dynamic_cast<RecordedAudio*>(m_Backend.get());
    // The new backend has never heard of the old voices, so they are forgotten. m_NextVoice keeps
    // counting, so an id still held by a source can't match a later voice. The listener is sent
    // again because the new backend starts without it.
    m_Voices.clear();
    m_Backend->SetListener(m_Listener);
}

// On a wrong type or an unknown name the error is recorded and `out` keeps its previous value;
// null is valid and clears it.
void FieldCodec<AudioClipPtr>::Read(const nlohmann::json& value, AudioClipPtr& out, FieldReadContext& context,
                                    const DataPlace& place) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    if (!value.is_string()) {
        context.errors.Add(place, "expected AudioClip, not " + DescribeJsonValue(value));
        return;
    }
    AudioClipPtr clip = Engine::Current().System<AudioSystem>().FindClip(value.get<std::string>());
    if (!clip) {
        context.errors.Add(place, "unknown AudioClip " + value.dump());
        return;
    }
    out = std::move(clip);
}

bool AudioSystem::Load(const nlohmann::json& document, std::string_view file, DataErrors* errors) {
    bool clean = true;
    // Reports one problem and marks the load as failed without stopping it, so the remaining
    // entries are still read. The message goes to `errors` when given, otherwise to the log.
    const auto fail = [&](const std::string& where, const std::string& what) {
        if (errors) {
            errors->AddLine(Place(file, where) + ": " + what);
        } else {
            Log::Error(Place(file, where) + ": " + what);
        }
        clean = false;
    };
    if (!document.is_object()) {
        fail("(top)", "expected an object with \"clips\"");
        return false;
    }
    for (const auto& [key, value] : document.items()) {
        if (key != "clips" && key != "mixers") {
            fail(key, "unknown key \"" + key + "\" (a table has \"clips\" and \"mixers\")");
        }
    }
    if (const auto clips = document.find("clips"); clips != document.end()) {
        if (!clips->is_array()) {
            fail("clips", "expected a list of clips");
        } else {
            for (size_t i = 0; i < clips->size(); ++i) {
                const nlohmann::json& entry = (*clips)[i];
                const std::string at = "clips[" + std::to_string(i) + "]";
                if (!entry.is_object()) {
                    fail(at, "expected an object with \"name\" and \"length\"");
                    continue;
                }
                const auto name = entry.find("name");
                if (name == entry.end() || !name->is_string() || name->get<std::string>().empty()) {
                    fail(at + ".name", "expected the clip's name");
                    continue;
                }
                const auto length = entry.find("length");
                if (length == entry.end() || !length->is_number() || !std::isfinite(length->get<double>()) ||
                    length->get<double>() < 0.0) {
                    fail(at + ".length", "expected the clip's length in seconds, 0 or more");
                    continue;
                }
                // The first definition wins, also across files, because m_Clips is shared by all
                // loads. AddClip itself would replace the clip, so the check has to come before
                // it.
                if (m_Clips.count(name->get<std::string>()) != 0) {
                    fail(at + ".name", "the clip \"" + name->get<std::string>() + "\" is already defined");
                    continue;
                }
                AddClip(name->get<std::string>(), length->get<float>());
            }
        }
    }
    if (const auto mixers = document.find("mixers"); mixers != document.end()) {
        if (!mixers->is_array()) {
            fail("mixers", "expected a list of mixers");
            return clean;
        }
        for (size_t i = 0; i < mixers->size(); ++i) {
            const nlohmann::json& entry = (*mixers)[i];
            const std::string at = "mixers[" + std::to_string(i) + "]";
            const auto name = entry.is_object() ? entry.find("name") : entry.end();
            if (!entry.is_object() || name == entry.end() || !name->is_string() || name->get<std::string>().empty()) {
                fail(at + ".name", "expected the mixer's name");
                continue;
            }
            // A mixer that exists already is extended, not refused: a table entry named "Master"
            // can add parameters to the built-in mixer or change the starting level of "SFXVol".
            AudioMixer* mixer = FindMixer(name->get<std::string>());
            if (!mixer) {
                mixer = &AddMixer(name->get<std::string>());
            }
            const auto parameters = entry.find("parameters");
            if (parameters == entry.end()) {
                continue;
            }
            if (!parameters->is_object()) {
                fail(at + ".parameters", "expected exposed parameters with their decibels");
                continue;
            }
            for (const auto& [parameter, value] : parameters->items()) {
                if (!value.is_number() || !std::isfinite(value.get<double>())) {
                    fail(at + ".parameters." + parameter, "expected a number of decibels");
                    continue;
                }
                mixer->Expose(parameter, value.get<float>());
            }
        }
    }
    return clean;
}

void AudioSystem::LoadTables(const DataFolder& folder, DataErrors& errors) {
    AssetCatalog& assets = m_Engine.System<AssetCatalog>();
    for (const std::string& file : folder.List(kFolder, ".json")) {
        const auto document = folder.ReadJson(file, errors);
        if (!document) {
            continue;
        }
        Load(*document, DataFolder::DisplayName(file), &errors);
    }
    // The catalogue is filled after the last file, from the whole clip library, so clips added
    // before the tables were read are entered too.
    for (const auto& [name, clip] : m_Clips) {
        assets.Add("AudioClip", name, {{"length", clip->length()}});
    }
}

AudioClipPtr AudioSystem::AddClip(std::string name, float length) {
    auto clip = std::make_shared<const AudioClip>(name, length);
    // Replacing a name affects later lookups only; whoever holds the old shared pointer keeps the
    // old clip.
    m_Clips[std::move(name)] = clip;
    return clip;
}

AudioClipPtr AudioSystem::FindClip(std::string_view name) const {
    const auto it = m_Clips.find(name);
    return it == m_Clips.end() ? nullptr : it->second;
}

AudioMixer* AudioSystem::FindMixer(std::string_view name) {
    const auto it = m_Mixers.find(name);
    return it == m_Mixers.end() ? nullptr : it->second.get();
}

AudioMixer& AudioSystem::AddMixer(std::string name) {
    // The map copies `name` as its key here, which leaves the string free to be moved into the new
    // mixer. Mixers are held by pointer, so a returned reference stays valid as others are added.
    auto& slot = m_Mixers[name];
    if (!slot) {
        slot = std::make_unique<AudioMixer>(std::move(name));
    }
    return *slot;
}

void AudioSystem::SetListenerVolume(float volume) {
    m_Listener.volume = std::isfinite(volume) ? std::fmin(std::fmax(volume, 0.0f), 1.0f) : 0.0f;
    m_Backend->SetListener(m_Listener);
}

void AudioSystem::SetListenerPose(Vector3 position, Quaternion rotation) {
    m_Listener.position = position;
    m_Listener.rotation = rotation;
    m_Backend->SetListener(m_Listener);
}

double AudioSystem::now() const {
    return m_Engine.time().unscaledTimeAsDouble();
}

VoiceId AudioSystem::StartVoice(const AudioClipPtr& clip, bool loop, const VoiceSettings& settings,
                                AudioSource* source) {
    if (!clip) {
        return 0;
    }
    // Ids count up from 1 and are not reused, which keeps 0 free to mean no voice.
    const VoiceId id = m_NextVoice++;
    const double start = now();
    const double until = loop ? std::numeric_limits<double>::infinity() : start + PlayDuration(*clip, settings.pitch);
    m_Voices.push_back({id, until, settings, Ref<AudioSource>(source)});
    m_Backend->Play({id, clip, loop, settings, Ref<AudioSource>(source), start});
    return id;
}

// Returns null for id 0, for an unknown id and for a voice whose end time has passed, even if
// EndFrame has not removed it yet. The pointer goes into m_Voices, so it must not be kept across a
// call that adds or removes voices.
AudioSystem::Voice* AudioSystem::FindVoice(VoiceId voice) {
    if (voice == 0) {
        return nullptr;
    }
    for (Voice& v : m_Voices) {
        if (v.id == voice) {
            return now() < v.until ? &v : nullptr;
        }
    }
    return nullptr;
}

bool AudioSystem::IsPlaying(VoiceId voice) const {
    return const_cast<AudioSystem*>(this)->FindVoice(voice) != nullptr;
}

void AudioSystem::SetVoice(VoiceId voice, const VoiceSettings& settings) {
    if (Voice* v = FindVoice(voice)) {
        v->settings = settings;
        m_Backend->SetVoice(voice, settings);
    }
}

void AudioSystem::StopVoice(VoiceId voice) {
    if (Voice* v = FindVoice(voice)) {
        // An end time of -1 marks the voice as ended at once, so a second stop does not reach the
        // backend. The entry stays in the list until EndFrame erases it.
        v->until = -1.0;
        m_Backend->Stop(voice);
    }
}

void AudioSystem::EndFrame(Engine&) {
    const double time = now();
    std::erase_if(m_Voices, [time](const Voice& v) { return time >= v.until; });
    for (Voice& v : m_Voices) {
        AudioSource* source = v.source.get();
        if (source && v.settings.positional) {
            const Vector3 position = source->transform().position();
            // Only a changed position is sent, so a source standing still costs no backend call.
            // Voices without a source, such as those of PlayClipAtPoint, keep the position they
            // started with.
            if (position != v.settings.position) {
                v.settings.position = position;
                m_Backend->SetVoice(v.id, v.settings);
            }
        }
    }
}

const std::vector<Playback>& AudioSystem::playbacks() const {
    // Gives the returned reference something that outlives the call when the backend keeps no
    // record.
    static const std::vector<Playback> none;
    return m_Recorded ? m_Recorded->playbacks() : none;
}

void AudioSystem::Play2D(const AudioClipPtr& clip, float volume, float pitch) {
    if (!clip) {
        return;
    }
    // The later end wins when sounds overlap: a 4 s clip started at 10 ends at 14, and a 1 s clip
    // started at 11 leaves that at 14 instead of pulling it back to 12.
    m_Shared2DUntil = std::fmax(m_Shared2DUntil, now() + PlayDuration(*clip, pitch));
    VoiceSettings settings;
    settings.volume = volume;
    settings.pitch = pitch;
    StartVoice(clip, false, settings, nullptr);
}

bool AudioSystem::isPlaying2D() const {
    return now() < m_Shared2DUntil;
}

void AudioSystem::PlayClipAtPoint(const AudioClipPtr& clip, Vector3 position, float volume) {
    VoiceSettings settings;
    settings.volume = volume;
    settings.positional = true;
    settings.position = position;
    // A null clip needs no check here, because StartVoice returns 0 for it without starting
    // anything.
    StartVoice(clip, false, settings, nullptr);
}

float AudioListener::volume() {
    return Engine::Current().System<AudioSystem>().listenerVolume();
}

void AudioListener::SetVolume(float volume) {
    Engine::Current().System<AudioSystem>().SetListenerVolume(volume);
}

} // namespace kindling
