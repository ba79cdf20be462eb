// Lighting of the world: light 0 is the ship's spot light (cone from the
// fixed-function spot settings), lights 1..6 are point lights with
// quadratic attenuation, light 7 is the bright field light. lightEnabled[n]
// switches GL light n, as glEnable does for fixed-function lighting.
#version 110

uniform sampler2D decalMap;
uniform sampler2D normalMap;
uniform int lightEnabled[8];
uniform int sphereMap;

varying vec3 eyePos;
varying vec3 tNormal;
varying vec3 tTangent1;
varying vec3 tTangent2;
varying float fogFactor;

vec3 surfaceNormal()
{
	vec3 n = normalize(tNormal);
	// Without tangents (the non-normal-mapped shader) the map is skipped.
	if (dot(tTangent1, tTangent1) < 0.01 || dot(tTangent2, tTangent2) < 0.01)
		return n;
	vec3 m = texture2D(normalMap, gl_TexCoord[0].st).xyz * 2.0 - 1.0;
	vec3 p = normalize(tTangent1) * m.x + normalize(tTangent2) * m.y + n * m.z;
	return (dot(p, p) > 0.0001) ? normalize(p) : n;
}

vec3 lightTerm(int i, vec3 n, vec3 v, vec4 base)
{
	vec3 toLight = gl_LightSource[i].position.xyz - eyePos * gl_LightSource[i].position.w;
	float d = length(toLight);
	vec3 l = d > 0.0001 ? toLight / d : vec3(0.0, 0.0, 1.0);
	float att = 1.0 / (gl_LightSource[i].constantAttenuation + gl_LightSource[i].linearAttenuation * d +
	                   gl_LightSource[i].quadraticAttenuation * d * d);
	if (gl_LightSource[i].position.w == 0.0) att = 1.0;
	if (gl_LightSource[i].spotCutoff <= 90.0) {
		float c = dot(-l, normalize(gl_LightSource[i].spotDirection));
		if (c < gl_LightSource[i].spotCosCutoff) att = 0.0;
		else att *= pow(c, gl_LightSource[i].spotExponent);
	}
	float diff = max(dot(n, l), 0.0);
	vec3 h = normalize(l + v);
	float shine = diff > 0.0 ? pow(max(dot(n, h), 0.0), max(gl_FrontMaterial.shininess, 1.0)) : 0.0;
	return att * (gl_LightSource[i].ambient.rgb * gl_FrontMaterial.ambient.rgb * base.rgb +
	              gl_LightSource[i].diffuse.rgb * diff * base.rgb +
	              gl_LightSource[i].specular.rgb * gl_FrontMaterial.specular.rgb * shine);
}

void main()
{
	vec4 base = texture2D(decalMap, gl_TexCoord[0].st) * gl_Color;
	vec3 n = surfaceNormal();
	vec3 v = normalize(-eyePos);
	vec3 colour = gl_LightModel.ambient.rgb * base.rgb + gl_FrontMaterial.emission.rgb;
	// Only the lights switched on are computed: the walk skips the others
	// (a branch per light would cost every light on a SIMD rasteriser).
	int i = 0;
	for (int k = 0; k < 8; k++) {
		while (i < 8) {
			if (lightEnabled[i] != 0) break;
			i++;
		}
		if (i >= 8) break;
		colour += lightTerm(i, n, v, base);
		i++;
	}
	colour = mix(gl_Fog.color.rgb, colour, fogFactor);
	gl_FragColor = vec4(colour, base.a);
}
