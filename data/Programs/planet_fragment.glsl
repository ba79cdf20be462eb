// Sky planets, their cloud shells and rings, drawn as bare geometry under
// a plain material (white diffuse, dim ambient, no highlight) with the flat
// default normal map: the lighting program's sums for the sun (light 1)
// alone, without the normal map and the highlight that change nothing
// there, for about half the rasteriser's work per pixel.
#version 110

uniform sampler2D decalMap;

varying vec3 eyePos;
varying vec3 tNormal;
varying vec3 vertexLight;

void main()
{
	vec4 base = texture2D(decalMap, gl_TexCoord[0].st) * gl_Color;
	vec3 n = normalize(tNormal);
	vec4 pos = gl_LightSource[1].position;
	vec3 toLight = pos.xyz - eyePos * pos.w;
	float d2 = max(dot(toLight, toLight), 1e-8);
	float inv = inversesqrt(d2);
	float d = d2 * inv;
	float att = 1.0 / (gl_LightSource[1].constantAttenuation + gl_LightSource[1].linearAttenuation * d +
	                   gl_LightSource[1].quadraticAttenuation * d2);
	att = mix(1.0, att, pos.w);
	float diff = max(dot(n, toLight * inv), 0.0);
	vec3 light = gl_LightModel.ambient.rgb + vertexLight + (att * gl_LightSource[1].ambient.rgb) * gl_FrontMaterial.ambient.rgb +
	             (att * diff) * gl_LightSource[1].diffuse.rgb;
	vec3 colour = base.rgb * light + gl_FrontMaterial.emission.rgb;
	gl_FragColor = vec4(colour, base.a);
}
