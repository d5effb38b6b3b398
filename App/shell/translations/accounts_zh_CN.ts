<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>PermissionTree</name>
    <message>
        <source>MenuRight</source>
        <translation>菜单权限</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>回放</translation>
    </message>
    <message>
        <source>AlarmManage</source>
        <translation>报警管理</translation>
    </message>
    <message>
        <source>LogSearch</source>
        <translation>日志查询</translation>
    </message>
    <message>
        <source>Emap</source>
        <translation>电子地图</translation>
    </message>
    <message>
        <source>DeviceConfig</source>
        <translation>设备配置</translation>
    </message>
    <message>
        <source>PlanConfig</source>
        <translation>预案配置</translation>
    </message>
    <message>
        <source>UserManage</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>VideoDownload</source>
        <translation>录像下载</translation>
    </message>
    <message>
        <source>please select a role!</source>
        <translation>请选择角色！</translation>
    </message>
    <message>
        <source>user's rights can't greater than the role's!</source>
        <translation>用户权限不能大于角色权限！</translation>
    </message>
</context>
<context>
    <name>UserAddWidget</name>
    <message>
        <source>User Name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Role:</source>
        <translation>角色：</translation>
    </message>
    <message>
        <source>UserRight:</source>
        <translation>用户权限：</translation>
    </message>
    <message>
        <source>Mark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>Multiplex</source>
        <translation>复用</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Choose Role:</source>
        <translation>选择角色：</translation>
    </message>
    <message>
        <source>User Edit</source>
        <translation>编辑用户</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>添加用户</translation>
    </message>
    <message>
        <source>Can't contains special characters!</source>
        <translation>不能包含特殊字符！</translation>
    </message>
    <message>
        <source>Username can't be empty!</source>
        <translation>用户名不能为空！</translation>
    </message>
    <message>
        <source>user exists already!</source>
        <translation>用户已存在！</translation>
    </message>
    <message>
        <source>Role can't be empty!</source>
        <translation>角色不能为空！</translation>
    </message>
    <message>
        <source>user modified successfully!</source>
        <translation>用户修改成功！</translation>
    </message>
    <message>
        <source>Failed to update user!</source>
        <translation>用户修改失败！</translation>
    </message>
    <message>
        <source>user added successfully!</source>
        <translation>用户添加成功！</translation>
    </message>
    <message>
        <source>Failed to add user, perhaps repeat!</source>
        <translation>用户添加失败，可能重复！</translation>
    </message>
</context>
<context>
    <name>RoleAddWidget</name>
    <message>
        <source>Role Name:</source>
        <translation>角色名：</translation>
    </message>
    <message>
        <source>User Right:</source>
        <translation>用户权限：</translation>
    </message>
    <message>
        <source>Mark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Role Edit</source>
        <translation>编辑角色</translation>
    </message>
    <message>
        <source>Add Role</source>
        <translation>添加角色</translation>
    </message>
    <message>
        <source>Can't contains special characters!</source>
        <translation>不能包含特殊字符！</translation>
    </message>
    <message>
        <source>Role's name can't be empty!</source>
        <translation>角色名不能为空！</translation>
    </message>
    <message>
        <source>role exists already!</source>
        <translation>角色已存在！</translation>
    </message>
    <message>
        <source>Role's privileges can't be empty!</source>
        <translation>角色权限不能为空！</translation>
    </message>
    <message>
        <source>Role modied successfully!</source>
        <translation>角色修改成功！</translation>
    </message>
    <message>
        <source>Succeed to add new role!</source>
        <translation>角色添加成功！</translation>
    </message>
</context>
<context>
    <name>UserManagerWidget</name>
    <message>
        <source>UserName</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>角色</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Operate</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>添加用户</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>System manager can't delete!</source>
        <translation>系统管理员不能删除！</translation>
    </message>
    <message>
        <source>To delete this user, really?</source>
        <translation>确定删除该用户？</translation>
    </message>
    <message>
        <source>Succeed to delete this user!</source>
        <translation>用户删除成功！</translation>
    </message>
</context>
<context>
    <name>RoleManagerWidget</name>
    <message>
        <source>RoleName</source>
        <translation>角色名</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Operate</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Add Role</source>
        <translation>添加角色</translation>
    </message>
    <message>
        <source>Default role can't be deleted!</source>
        <translation>默认角色不能删除！</translation>
    </message>
    <message>
        <source>Can't delete a role which holds a user accout!</source>
        <translation>不能删除拥有用户的角色！</translation>
    </message>
    <message>
        <source>Delete this role,reallly?</source>
        <translation>确定删除该角色？</translation>
    </message>
    <message>
        <source>Succeed to delete this role!</source>
        <translation>角色删除成功！</translation>
    </message>
</context>
<context>
    <name>UserManagerTabWidget</name>
    <message>
        <source>User</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>角色</translation>
    </message>
    <message>
        <source>User Manage</source>
        <translation>用户管理</translation>
    </message>
</context>
<context>
    <name>PageTitleStrip</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>opLogListWidget</name>
    <message>
        <source>No</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>First</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>PrevPage</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>NextPage</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>尾页</translation>
    </message>
    <message>
        <source>Export Page</source>
        <translation>导出本页</translation>
    </message>
    <message>
        <source>Export All</source>
        <translation>导出全部</translation>
    </message>
    <message>
        <source>no records</source>
        <translation>无记录</translation>
    </message>
    <message>
        <source>page %1 of %2, total %3</source>
        <translation>第%1页，共%2页，共%3条</translation>
    </message>
    <message>
        <source>Invalid page number!</source>
        <translation>无效的页码！</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Save Excel Files (*.xlsx)</source>
        <translation>Excel 文件 (*.xlsx)</translation>
    </message>
    <message>
        <source>Succeed to export!</source>
        <translation>导出成功！</translation>
    </message>
    <message>
        <source>Failed to export!</source>
        <translation>导出失败！</translation>
    </message>
    <message>
        <source>Too many entries for one sheet: at most %1 can be exported!</source>
        <translation>条目过多：一张表最多导出 %1 条！</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>User Login</source>
        <translation>用户登录</translation>
    </message>
    <message>
        <source>User Logout</source>
        <translation>用户注销</translation>
    </message>
    <message>
        <source>Shutdown</source>
        <translation>退出程序</translation>
    </message>
    <message>
        <source>Video Download</source>
        <translation>录像下载</translation>
    </message>
    <message>
        <source>PTZ Control</source>
        <translation>云台控制</translation>
    </message>
    <message>
        <source>Plan Config</source>
        <translation>预案配置</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Log detail</source>
        <translation>日志详情</translation>
    </message>
    <message>
        <source>User</source>
        <translation>用户</translation>
    </message>
</context>
<context>
    <name>opLogRightWidget</name>
    <message>
        <source>Operation log</source>
        <translation>操作日志</translation>
    </message>
    <message>
        <source>System:</source>
        <translation>系统：</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>User login</source>
        <translation>用户登录</translation>
    </message>
    <message>
        <source>User logout</source>
        <translation>用户注销</translation>
    </message>
    <message>
        <source>Exit app</source>
        <translation>退出程序</translation>
    </message>
    <message>
        <source>download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>PTZ control</source>
        <translation>云台控制</translation>
    </message>
    <message>
        <source>Plan config</source>
        <translation>预案配置</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>Time is not a valid time!</source>
        <translation>时间无效！</translation>
    </message>
    <message>
        <source>End time must be greater than or equal to start time!</source>
        <translation>结束时间必须大于或等于开始时间！</translation>
    </message>
</context>
<context>
    <name>opLogMainWidget</name>
    <message>
        <source>Operation log</source>
        <translation>操作日志</translation>
    </message>
</context>
</TS>
