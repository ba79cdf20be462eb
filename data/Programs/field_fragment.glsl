// The shield flash: the lighting program's sums with light 7 alone, the
// one light the field pass leaves on (lights 0..6 are off there, so the
// vertex lights come in as zero). The full program pays for every light it
// could have: the rasteriser runs a switched-off light's loop all the same,
// and a shield seen from inside covers the whole window twice. The shield
// sphere has no normal map (the flat default), so the normal is the
// interpolated one: no second texture to read, and no tangents, which the
// sphere does not send.
#version 110

uniform sampler2D decalMap;

varying vec3 eyePos;
varying vec3 tNormal;
varying vec3 vertexLight;

// Schlick's stand-in for pow(x, s) on [0, 1].
float highlight(float x, float s)
{
	return x / (s - s * x + x);
}

void main()
{
	vec4 base = texture2D(decalMap, gl_TexCoord[0].st) * gl_Color;
	vec3 n = normalize(tNormal);
	vec3 v = normalize(-eyePos);
	vec4 pos = gl_LightSource[7].position;
	vec3 toLight = pos.xyz - eyePos * pos.w;
	float d2 = max(dot(toLight, toLight), 1e-8);
	float inv = inversesqrt(d2);
	vec3 l = toLight * inv;
	float d = d2 * inv;
	float att = 1.0 / (gl_LightSource[7].constantAttenuation + gl_LightSource[7].linearAttenuation * d +
	                   gl_LightSource[7].quadraticAttenuation * d2);
	att = mix(1.0, att, pos.w);
	float diff = max(dot(n, l), 0.0);
	float nh = max(dot(n, normalize(l + v)), 0.0);
	float shine = diff > 0.0 ? highlight(nh, max(gl_FrontMaterial.shininess, 1.0)) : 0.0;
	vec3 ambientSum = att * gl_LightSource[7].ambient.rgb;
	vec3 diffuseSum = (att * diff) * gl_LightSource[7].diffuse.rgb;
	vec3 specularSum = (att * shine) * gl_LightSource[7].specular.rgb;
	vec3 light = gl_LightModel.ambient.rgb + vertexLight + ambientSum * gl_FrontMaterial.ambient.rgb + diffuseSum;
	vec3 colour = base.rgb * light + gl_FrontMaterial.emission.rgb + specularSum * gl_FrontMaterial.specular.rgb;
	gl_FragColor = vec4(colour, base.a);
}
