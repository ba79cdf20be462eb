// Per-pixel lighting without normal mapping: the interpolated vertex
// normal is used as it is, and the tangents are unit placeholders.
#version 110

uniform int sphereMap;

varying vec3 eyePos;
varying vec3 tNormal;
varying vec3 tTangent1;
varying vec3 tTangent2;

// Lights 2..6 (level lights and lights carried by ships: faint and wide)
// are worked out per vertex, diffuse and ambient only: per pixel they
// would cost every pixel of a ship for a change too smooth to need it.
uniform int lightEnabled[8];
varying vec3 vertexLight;

vec3 levelLights(vec3 eye, vec3 n)
{
	vec3 sum = vec3(0.0);
	int i = 2;
	for (int k = 2; k < 7; k++) {
		while (i < 7) {
			if (lightEnabled[i] != 0) break;
			i++;
		}
		if (i >= 7) break;
		vec3 toLight = gl_LightSource[i].position.xyz - eye * gl_LightSource[i].position.w;
		float d2 = max(dot(toLight, toLight), 1e-8);
		float inv = inversesqrt(d2);
		float att = 1.0 / (gl_LightSource[i].constantAttenuation + gl_LightSource[i].linearAttenuation * d2 * inv +
		                   gl_LightSource[i].quadraticAttenuation * d2);
		att = mix(1.0, att, gl_LightSource[i].position.w);
		float diff = max(dot(n, toLight * inv), 0.0);
		sum += att * (gl_LightSource[i].ambient.rgb * gl_FrontMaterial.ambient.rgb + diff * gl_LightSource[i].diffuse.rgb);
		i++;
	}
	return sum;
}

void main()
{
	vec4 viewPos = gl_ModelViewMatrix * gl_Vertex;
	eyePos = viewPos.xyz;
	tNormal = normalize(gl_NormalMatrix * gl_Normal);
	tTangent1 = vec3(0.0);
	tTangent2 = vec3(0.0);

	if (sphereMap != 0) {
		vec3 u = normalize(viewPos.xyz);
		vec3 r = reflect(u, tNormal);
		float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
		gl_TexCoord[0] = vec4(r.x / m + 0.5, r.y / m + 0.5, 0.0, 1.0);
	} else {
		gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
	}

	gl_FrontColor = gl_Color;
	vertexLight = levelLights(eyePos, tNormal);
	gl_Position = ftransform();
}
