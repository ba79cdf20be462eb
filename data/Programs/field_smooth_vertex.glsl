// The shield flash lit at the corners: the sums of field_fragment.glsl with
// light 7 alone, worked out per vertex. Drawn on the faces far enough from
// the flash that the light hardly changes across them (the game picks them
// by comparing both ways); the faces near the hit keep the per-pixel light.
// ftransform, as the per-pixel program, so the two sets of faces meet
// without cracks.
#version 110

varying vec3 lightMul;	// multiplies the texture
varying vec3 lightAdd;	// emission and highlight, added after

float highlight(float x, float s)
{
	return x / (s - s * x + x);
}

void main()
{
	vec4 viewPos = gl_ModelViewMatrix * gl_Vertex;
	vec3 eyePos = viewPos.xyz;
	vec3 n = normalize(gl_NormalMatrix * gl_Normal);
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
	lightMul = gl_LightModel.ambient.rgb + ambientSum * gl_FrontMaterial.ambient.rgb + diffuseSum;
	lightAdd = gl_FrontMaterial.emission.rgb + specularSum * gl_FrontMaterial.specular.rgb;

	gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
	gl_FrontColor = gl_Color;
	gl_Position = ftransform();
}
