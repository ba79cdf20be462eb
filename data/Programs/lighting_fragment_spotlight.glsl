// Lighting of the world: light 0 is the ship's spot light (cone from the
// fixed-function spot settings), light 1 the sun, lights 2..6 point lights
// with quadratic attenuation (level lights and ships' own, lit per vertex
// into vertexLight), light 7 the bright field light of shield flashes.
// lightEnabled[n] switches GL light n, as glEnable does for fixed-function
// lighting. No fog: the renderers switch fog on only for the nebula
// sprites, which are drawn without a program, so nothing drawn here is
// fogged, as with fixed-function drawing (fogging by distance regardless
// darkened the mission map's planets, seen from thousands of units, and
// far ships and sky planets towards black).
//
// Written for a software rasteriser: a branch whose two sides both run
// costs them both, the spot cone is worked out for light 0 alone, and the
// highlight uses a rational curve instead of pow. llvmpipe runs even a
// switched-off light's loop once, every pixel masked, so the game also
// builds this source with WITH_LIGHT0, WITH_LIGHT1 or WITH_LIGHT7 defined
// as 0 after the #version line, and binds the build that leaves out
// exactly the lights that are off.
#version 110

#ifndef WITH_LIGHT0
#define WITH_LIGHT0 1
#endif
#ifndef WITH_LIGHT1
#define WITH_LIGHT1 1
#endif
#ifndef WITH_LIGHT7
#define WITH_LIGHT7 1
#endif
// 0 for materials without a normal map of their own: the flat default map
// would give the surface normal anyway, so neither the map nor the tangent
// frame is worth a pixel's work.
#ifndef WITH_NORMAL_MAP
#define WITH_NORMAL_MAP 1
#endif

uniform sampler2D decalMap;
uniform sampler2D normalMap;
uniform int lightEnabled[8];
uniform int sphereMap;

varying vec3 eyePos;
varying vec3 tNormal;
varying vec3 tTangent1;
varying vec3 tTangent2;
varying vec3 vertexLight;

vec3 surfaceNormal()
{
#if !WITH_NORMAL_MAP
	return normalize(tNormal);
#else
	vec3 n = tNormal;
	// Without tangents (the non-normal-mapped shader) the map is skipped.
	vec3 m = texture2D(normalMap, gl_TexCoord[0].st).xyz * 2.0 - 1.0;
	vec3 p = tTangent1 * m.x + tTangent2 * m.y + n * m.z;
	if (dot(tTangent1, tTangent1) < 0.01 || dot(p, p) < 0.0001) p = n;
	return normalize(p);
#endif
}

// Schlick's stand-in for pow(x, s) on [0, 1].
float highlight(float x, float s)
{
	return x / (s - s * x + x);
}

vec3 ambientSum;
vec3 diffuseSum;
vec3 specularSum;

void addLight(int i, vec3 n, vec3 v, float cone)
{
	vec4 pos = gl_LightSource[i].position;
	vec3 toLight = pos.xyz - eyePos * pos.w;
	float d2 = max(dot(toLight, toLight), 1e-8);
	float inv = inversesqrt(d2);
	vec3 l = toLight * inv;
	float d = d2 * inv;
	float att = 1.0 / (gl_LightSource[i].constantAttenuation + gl_LightSource[i].linearAttenuation * d +
	                   gl_LightSource[i].quadraticAttenuation * d2);
	att = mix(1.0, att, pos.w) * cone;
	float diff = max(dot(n, l), 0.0);
	float nh = max(dot(n, normalize(l + v)), 0.0);
	float shine = diff > 0.0 ? highlight(nh, max(gl_FrontMaterial.shininess, 1.0)) : 0.0;
	ambientSum += att * gl_LightSource[i].ambient.rgb;
	diffuseSum += (att * diff) * gl_LightSource[i].diffuse.rgb;
	specularSum += (att * shine) * gl_LightSource[i].specular.rgb;
}

void main()
{
	vec4 base = texture2D(decalMap, gl_TexCoord[0].st) * gl_Color;
	vec3 n = surfaceNormal();
	vec3 v = normalize(-eyePos);
	ambientSum = vec3(0.0);
	diffuseSum = vec3(0.0);
	specularSum = vec3(0.0);
	// The headlight, the one spot light: a loop of at most one turn.
#if WITH_LIGHT0
	for (int k = 0; k < 1; k++) {
		if (lightEnabled[0] == 0) break;
		vec3 l = normalize(gl_LightSource[0].position.xyz - eyePos);
		float c = dot(-l, gl_LightSource[0].spotDirection);
		float cone = c < gl_LightSource[0].spotCosCutoff ? 0.0 : pow(c, gl_LightSource[0].spotExponent);
		addLight(0, n, v, cone);
	}
#endif
	// The sun and the field light; lights 2..6 come lit per vertex.
#if WITH_LIGHT1
	for (int k = 0; k < 1; k++) {
		if (lightEnabled[1] == 0) break;
		addLight(1, n, v, 1.0);
	}
#endif
#if WITH_LIGHT7
	for (int k = 0; k < 1; k++) {
		if (lightEnabled[7] == 0) break;
		addLight(7, n, v, 1.0);
	}
#endif
	vec3 light = gl_LightModel.ambient.rgb + vertexLight + ambientSum * gl_FrontMaterial.ambient.rgb + diffuseSum;
	vec3 colour = base.rgb * light + gl_FrontMaterial.emission.rgb + specularSum * gl_FrontMaterial.specular.rgb;
	gl_FragColor = vec4(colour, base.a);
}
