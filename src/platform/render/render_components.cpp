/*
 * Ties the designer-facing field names of the rendering components to their members and registers
 * the component types. Each DescribeFields passes a list pairs of a string and a member pointer;
 * as these are static members of their classes, they can name private fields while being defined
 * together here. RegisterRenderComponents then hands the types to the registry. A new designer
 * field needs a line in its class's function, and a new component type a line at the end.
 */
#include "platform/render/render_components.h"

#include "platform/data/component_registry.h"
#include "platform/render/camera.h"
#include "platform/render/decal.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/sun.h"
#include "platform/sky/sky.h"

namespace kindling {

void Camera::DescribeFields(ComponentFields<Camera>& f) {
    f.Field("m_FieldOfView", &Camera::m_FieldOfView)
        .Field("m_NearClipPlane", &Camera::m_NearClipPlane)
        .Field("m_FarClipPlane", &Camera::m_FarClipPlane)
        .Field("m_Rect", &Camera::m_Rect)
        .Field("m_Depth", &Camera::m_Depth);
}

void Light::DescribeFields(ComponentFields<Light>& f) {
    f.Field("m_Type", &Light::m_Type)
        .Field("m_Color", &Light::m_Color)
        .Field("m_Intensity", &Light::m_Intensity)
        .Field("m_Range", &Light::m_Range)
        .Field("m_SpotAngle", &Light::m_SpotAngle);
}

// The value goes through FieldCodec<MeshPtr>, which looks a mesh up by name in the RenderSystem,
// so the mesh has to be there before the field is read.
void MeshFilter::DescribeFields(ComponentFields<MeshFilter>& f) {
    f.Field("m_Mesh", &MeshFilter::m_Mesh);
}

// No fields of its own: the mesh comes from the MeshFilter on the same object.
void MeshRenderer::DescribeFields(ComponentFields<MeshRenderer>& f) {
    DescribeBaseFields(f);
}

void LineRenderer::DescribeFields(ComponentFields<LineRenderer>& f) {
    DescribeBaseFields(f);
    f.Field("m_Positions", &LineRenderer::m_Positions)
        .Field("m_UseWorldSpace", &LineRenderer::m_UseWorldSpace)
        .Field("m_StartWidth", &LineRenderer::m_StartWidth)
        .Field("m_EndWidth", &LineRenderer::m_EndWidth);
}

void Decal::DescribeFields(ComponentFields<Decal>& f) {
    DescribeBaseFields(f);
    f.Field("m_Size", &Decal::m_Size);
}

// Member pointers carry no limits, so negative durations, lifetimes and counts are raised to 0 in
// ParticleSystem::Awake. The playback state m_Run is left out, as it belongs to a running effect
// and not to its design.
void ParticleSystem::DescribeFields(ComponentFields<ParticleSystem>& f) {
    f.Field("m_Duration", &ParticleSystem::m_Duration)
        .Field("m_Looping", &ParticleSystem::m_Looping)
        .Field("m_PlayOnAwake", &ParticleSystem::m_PlayOnAwake)
        .Field("m_EmissionCount", &ParticleSystem::m_EmissionCount)
        .Field("m_StartLifetime", &ParticleSystem::m_StartLifetime)
        .Field("m_StartSpeed", &ParticleSystem::m_StartSpeed)
        .Field("m_StartSize", &ParticleSystem::m_StartSize)
        .Field("m_StartColor", &ParticleSystem::m_StartColor)
        .Field("m_GravityModifier", &ParticleSystem::m_GravityModifier)
        .Field("m_ConeAngle", &ParticleSystem::m_ConeAngle)
        .Field("m_MaxParticles", &ParticleSystem::m_MaxParticles);
}

void Sun::DescribeFields(ComponentFields<Sun>& f) {
    f.Field("m_Sky", &Sun::m_Sky)
        .Field("m_Azimuth", &Sun::m_Azimuth)
        .Field("m_NoonElevation", &Sun::m_NoonElevation)
        .Field("m_DayIntensity", &Sun::m_DayIntensity)
        .Field("m_NightIntensity", &Sun::m_NightIntensity)
        .Field("m_DayLightColor", &Sun::m_DayLightColor)
        .Field("m_NightLightColor", &Sun::m_NightLightColor)
        .Field("m_DaySkyColor", &Sun::m_DaySkyColor)
        .Field("m_DuskSkyColor", &Sun::m_DuskSkyColor)
        .Field("m_NightSkyColor", &Sun::m_NightSkyColor)
        .Field("m_DayAmbient", &Sun::m_DayAmbient)
        .Field("m_NightAmbient", &Sun::m_NightAmbient);
}

// Register is given just the type, so a type left out here is not registered by this function even
// if it has a DescribeFields.
void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>();
    registry.Register<Light>();
    registry.Register<MeshFilter>();
    registry.Register<MeshRenderer>();
    registry.Register<LineRenderer>();
    registry.Register<Decal>();
    registry.Register<ParticleSystem>();
    registry.Register<Sun>();
}

} // namespace kindling
