<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AccessOperatorWidget</name>
    <message>
        <source>Manual release</source>
        <translation>手动放行</translation>
    </message>
    <message>
        <source>Refuse to pass</source>
        <translation>拒绝通行</translation>
    </message>
</context>
<context>
    <name>AccessRegisterWidget</name>
    <message>
        <source>Manual pass register</source>
        <translation>手动通行登记</translation>
    </message>
    <message>
        <source>Pass Reason:</source>
        <translation>通行原因:</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Artificial cognition</source>
        <translation>人工识别</translation>
    </message>
    <message>
        <source>Foreign visitor</source>
        <translation>外来访客</translation>
    </message>
    <message>
        <source>Memo:</source>
        <translation>备注:</translation>
    </message>
    <message>
        <source>Visitor:</source>
        <translation>访客:</translation>
    </message>
    <message>
        <source>Employee:</source>
        <translation>员工:</translation>
    </message>
    <message>
        <source>Certificate:</source>
        <translation>证件:</translation>
    </message>
    <message>
        <source>ID Card</source>
        <translation>身份证</translation>
    </message>
    <message>
        <source>Passport</source>
        <translation>护照</translation>
    </message>
    <message>
        <source>License</source>
        <translation>驾驶证</translation>
    </message>
    <message>
        <source>Number:</source>
        <translation>号码:</translation>
    </message>
    <message>
        <source>Company:</source>
        <translation>单位:</translation>
    </message>
    <message>
        <source>Visit reason:</source>
        <translation>来访事由:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>AddPersonPage</name>
    <message>
        <source>Add Person</source>
        <translation>添加人员</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>男</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>女</translation>
    </message>
    <message>
        <source>ID Card</source>
        <translation>身份证</translation>
    </message>
    <message>
        <source>Passport</source>
        <translation>护照</translation>
    </message>
    <message>
        <source>Officers Card</source>
        <translation>军官证</translation>
    </message>
    <message>
        <source>Army Identity Card</source>
        <translation>士兵证</translation>
    </message>
    <message>
        <source>FaceLib</source>
        <translation>人脸库</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Sex</source>
        <translation>性别</translation>
    </message>
    <message>
        <source>Age</source>
        <translation>年龄</translation>
    </message>
    <message>
        <source>ID Type</source>
        <translation>证件类型</translation>
    </message>
    <message>
        <source>ID Number</source>
        <translation>证件号码</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>No FaceLib!Please add a FaceLib!</source>
        <translation>没有人脸库!请先添加人脸库!</translation>
    </message>
    <message>
        <source>Name can't be empty!</source>
        <translation>姓名不能为空!</translation>
    </message>
    <message>
        <source>Please enter the ID Number!</source>
        <translation>请输入证件号码!</translation>
    </message>
    <message>
        <source>Add Person Failed!</source>
        <translation>添加人员失败!</translation>
    </message>
    <message>
        <source>Add Person Succeed, please add face image!</source>
        <translation>添加人员成功,请添加人脸图片!</translation>
    </message>
    <message>
        <source>Add Face Image Failed!</source>
        <translation>添加人脸图片失败!</translation>
    </message>
    <message>
        <source>Delete Face Image Failed!</source>
        <translation>删除人脸图片失败!</translation>
    </message>
</context>
<context>
    <name>AlarmVideoPage</name>
    <message>
        <source>Associated Video</source>
        <translation>关联录像</translation>
    </message>
</context>
<context>
    <name>BlackGuestWindow</name>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
</context>
<context>
    <name>CFaceHistoryDetailShow</name>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>CFaceHistoryPicShow</name>
    <message>
        <source>(%1 times)</source>
        <translation>(%1 次)</translation>
    </message>
</context>
<context>
    <name>CompareInfoTable</name>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Detect Time</source>
        <translation>检测时间</translation>
    </message>
    <message>
        <source>FaceLib</source>
        <translation>人脸库</translation>
    </message>
    <message>
        <source>Device Channel</source>
        <translation>设备通道</translation>
    </message>
    <message>
        <source>Person Name</source>
        <translation>人员姓名</translation>
    </message>
    <message>
        <source>Similarity</source>
        <translation>相似度</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <source>Associated Video</source>
        <translation>关联录像</translation>
    </message>
</context>
<context>
    <name>FaceHistoryByCondition</name>
    <message>
        <source>Female</source>
        <translation>女</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>男</translation>
    </message>
    <message>
        <source>ID Card</source>
        <translation>身份证</translation>
    </message>
    <message>
        <source>Passport</source>
        <translation>护照</translation>
    </message>
    <message>
        <source>Officers Card</source>
        <translation>军官证</translation>
    </message>
    <message>
        <source>Army Identity Card</source>
        <translation>士兵证</translation>
    </message>
    <message>
        <source>Without Glasses</source>
        <translation>未戴眼镜</translation>
    </message>
    <message>
        <source>Wear Glasses</source>
        <translation>戴眼镜</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>Without Mustache</source>
        <translation>无胡须</translation>
    </message>
    <message>
        <source>With Mustache</source>
        <translation>有胡须</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Sex</source>
        <translation>性别</translation>
    </message>
    <message>
        <source>Age</source>
        <translation>年龄</translation>
    </message>
    <message>
        <source>ID Type</source>
        <translation>证件类型</translation>
    </message>
    <message>
        <source>ID Number</source>
        <translation>证件号码</translation>
    </message>
    <message>
        <source>Eyes</source>
        <translation>眼镜</translation>
    </message>
    <message>
        <source>SkinColor</source>
        <translation>肤色</translation>
    </message>
    <message>
        <source>Mustache</source>
        <translation>胡须</translation>
    </message>
</context>
<context>
    <name>FaceHistorySearch</name>
    <message>
        <source>History Search</source>
        <translation>历史检索</translation>
    </message>
</context>
<context>
    <name>FaceHorizonShow</name>
    <message>
        <source>Face Detection</source>
        <translation>人脸检测</translation>
    </message>
    <message>
        <source>Add New Person</source>
        <translation>添加新人员</translation>
    </message>
    <message>
        <source>Library Supplement</source>
        <translation>人脸库补录</translation>
    </message>
</context>
<context>
    <name>FaceMatchResult</name>
    <message>
        <source>Male</source>
        <translation>男</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>女</translation>
    </message>
    <message>
        <source>Similarity</source>
        <translation>相似度</translation>
    </message>
    <message>
        <source>Stranger matched times</source>
        <translation>陌生人匹配次数</translation>
    </message>
    <message>
        <source>Stranger</source>
        <translation>陌生人</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Detect Time</source>
        <translation>检测时间</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
</context>
<context>
    <name>FacePageFrame</name>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
</context>
<context>
    <name>FacePager</name>
    <message>
        <source>First Page</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Prev Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Last Page</source>
        <translation>末页</translation>
    </message>
    <message>
        <source>No Records</source>
        <translation>无记录</translation>
    </message>
    <message>
        <source>Per Page</source>
        <translation>每页</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>条</translation>
    </message>
    <message>
        <source>page %1 of %2, total %3</source>
        <translation>第 %1 页,共 %2 页,共 %3 条</translation>
    </message>
    <message>
        <source>Invalid page number!</source>
        <translation>页码无效!</translation>
    </message>
    <message>
        <source>Invalid number!</source>
        <translation>数字无效!</translation>
    </message>
</context>
<context>
    <name>FaceVerticalShow</name>
    <message>
        <source>Match Results</source>
        <translation>比对结果</translation>
    </message>
</context>
<context>
    <name>GateGuardWidget</name>
    <message>
        <source>Gate Guard</source>
        <translation>门禁</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>GateGuard Realtime</source>
        <translation>门禁实时</translation>
    </message>
    <message>
        <source>GateGuard Query</source>
        <translation>门禁查询</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
</context>
<context>
    <name>GateSearchRightWidget</name>
    <message>
        <source>First Page</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Prev Page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Last Page</source>
        <translation>末页</translation>
    </message>
    <message>
        <source>No Records</source>
        <translation>无记录</translation>
    </message>
    <message>
        <source>Per Page</source>
        <translation>每页</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>条</translation>
    </message>
    <message>
        <source>Search Failed!</source>
        <translation>查询失败!</translation>
    </message>
    <message>
        <source>No Records!</source>
        <translation>无记录!</translation>
    </message>
    <message>
        <source>page %1 of %2, total %3</source>
        <translation>第 %1 页,共 %2 页,共 %3 条</translation>
    </message>
    <message>
        <source> (the first %1 records of the terminal only)</source>
        <translation> (仅终端的前 %1 条记录)</translation>
    </message>
    <message>
        <source>Invalid page number!</source>
        <translation>页码无效!</translation>
    </message>
    <message>
        <source>Invalid number!</source>
        <translation>数字无效!</translation>
    </message>
</context>
<context>
    <name>GuestEditWindow</name>
    <message>
        <source>Add Guest</source>
        <translation>添加访客</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>男</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>女</translation>
    </message>
    <message>
        <source>Please Select</source>
        <translation>请选择</translation>
    </message>
    <message>
        <source>ID Card</source>
        <translation>身份证</translation>
    </message>
    <message>
        <source>Passport</source>
        <translation>护照</translation>
    </message>
    <message>
        <source>Driver's license</source>
        <translation>驾驶证</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>姓名:</translation>
    </message>
    <message>
        <source>Gender:</source>
        <translation>性别:</translation>
    </message>
    <message>
        <source>Organization:</source>
        <translation>组织:</translation>
    </message>
    <message>
        <source>Cred:</source>
        <translation>证件:</translation>
    </message>
    <message>
        <source>Number:</source>
        <translation>号码:</translation>
    </message>
    <message>
        <source>Unit:</source>
        <translation>单位:</translation>
    </message>
    <message>
        <source>Take Pic</source>
        <translation>拍照</translation>
    </message>
    <message>
        <source>Picinfo:</source>
        <translation>图片信息:</translation>
    </message>
    <message>
        <source>Save and Continue</source>
        <translation>保存并继续</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Black Person</source>
        <translation>黑名单人员</translation>
    </message>
    <message>
        <source>recing</source>
        <translation>识别中</translation>
    </message>
    <message>
        <source>picture load fail!</source>
        <translation>图片加载失败!</translation>
    </message>
    <message>
        <source>The face feature is too long!</source>
        <translation>人脸特征过长!</translation>
    </message>
    <message>
        <source>Recognition Successfull!</source>
        <translation>识别成功!</translation>
    </message>
    <message>
        <source>Name is empty!</source>
        <translation>姓名为空!</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Number is empty!</source>
        <translation>号码为空!</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>号码</translation>
    </message>
    <message>
        <source>Unit is empty!</source>
        <translation>单位为空!</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>单位</translation>
    </message>
    <message>
        <source>Organization is empty!</source>
        <translation>组织为空!</translation>
    </message>
    <message>
        <source>Feature is empty!</source>
        <translation>特征为空!</translation>
    </message>
    <message>
        <source>Photo path</source>
        <translation>照片路径</translation>
    </message>
    <message>
        <source>Add Successfull!</source>
        <translation>添加成功!</translation>
    </message>
</context>
<context>
    <name>GuestInfoWindow</name>
    <message>
        <source>Organization</source>
        <translation>组织</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>姓名:</translation>
    </message>
    <message>
        <source>Gender:</source>
        <translation>性别:</translation>
    </message>
    <message>
        <source>ID:</source>
        <translation>证件号:</translation>
    </message>
    <message>
        <source>Advanced Search</source>
        <translation>高级搜索</translation>
    </message>
</context>
<context>
    <name>GuestTable</name>
    <message>
        <source>No.</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Gender</source>
        <translation>性别</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>证件号</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>女</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>男</translation>
    </message>
    <message>
        <source>No select!</source>
        <translation>未选择!</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Look Pic</source>
        <translation>查看图片</translation>
    </message>
</context>
<context>
    <name>LibrarySupplementPage</name>
    <message>
        <source>Library Supplement</source>
        <translation>人脸库补录</translation>
    </message>
    <message>
        <source>FaceLib</source>
        <translation>人脸库</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Sex</source>
        <translation>性别</translation>
    </message>
    <message>
        <source>Age</source>
        <translation>年龄</translation>
    </message>
    <message>
        <source>ID Type</source>
        <translation>证件类型</translation>
    </message>
    <message>
        <source>ID Number</source>
        <translation>证件号码</translation>
    </message>
    <message>
        <source>Get FaceLib Failed</source>
        <translation>获取人脸库失败</translation>
    </message>
    <message>
        <source>Chose a position below to add this picture</source>
        <translation>请在下方选择一个位置添加此图片</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>男</translation>
    </message>
    <message>
        <source>Female</source>
        <translation>女</translation>
    </message>
    <message>
        <source>No Person In this FaceLib!</source>
        <translation>该人脸库中没有人员!</translation>
    </message>
    <message>
        <source>Delete Face Image Failed!</source>
        <translation>删除人脸图片失败!</translation>
    </message>
    <message>
        <source>Add Face Image Failed!</source>
        <translation>添加人脸图片失败!</translation>
    </message>
</context>
<context>
    <name>MatchResultWidget</name>
    <message>
        <source>Match result:</source>
        <translation>比对结果:</translation>
    </message>
</context>
<context>
    <name>OrgTree</name>
    <message>
        <source>Organization name</source>
        <translation>组织名称</translation>
    </message>
    <message>
        <source>No more organizations can be added: the ids above %1 are used up!</source>
        <translation>无法再添加组织:%1 以上的编号已用完!</translation>
    </message>
    <message>
        <source>Delete?</source>
        <translation>确定删除吗?</translation>
    </message>
    <message>
        <source>Add Group</source>
        <translation>添加分组</translation>
    </message>
    <message>
        <source>Add Child Group</source>
        <translation>添加子分组</translation>
    </message>
    <message>
        <source>Del Group</source>
        <translation>删除分组</translation>
    </message>
</context>
<context>
    <name>PersonText</name>
    <message>
        <source>%1 is too long (at most %2 bytes)!</source>
        <translation>%1 过长(最多 %2 字节)!</translation>
    </message>
</context>
<context>
    <name>PersonalInfoWidget</name>
    <message>
        <source>Name:</source>
        <translation>姓名:</translation>
    </message>
    <message>
        <source>Sex:</source>
        <translation>性别:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>类型:</translation>
    </message>
    <message>
        <source>Company:</source>
        <translation>单位:</translation>
    </message>
    <message>
        <source>Memo:</source>
        <translation>备注:</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>身份证</translation>
    </message>
    <message>
        <source>Passport</source>
        <translation>护照</translation>
    </message>
    <message>
        <source>License</source>
        <translation>驾驶证</translation>
    </message>
    <message>
        <source>Femal</source>
        <translation>女</translation>
    </message>
    <message>
        <source>Male</source>
        <translation>男</translation>
    </message>
</context>
<context>
    <name>Popwindow</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Name is empty!</source>
        <translation>名称为空!</translation>
    </message>
</context>
<context>
    <name>ProFileWidget</name>
    <message>
        <source>Profile</source>
        <translation>档案</translation>
    </message>
    <message>
        <source>Guest</source>
        <translation>访客</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑名单</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Pause Receive</source>
        <translation>暂停接收</translation>
    </message>
</context>
<context>
    <name>QueryDetail</name>
    <message>
        <source>Person Detail</source>
        <translation>人员详情</translation>
    </message>
    <message>
        <source>Person Name: </source>
        <translation>人员姓名:</translation>
    </message>
    <message>
        <source>IC Number: </source>
        <translation>IC 卡号:</translation>
    </message>
</context>
<context>
    <name>QueryTable</name>
    <message>
        <source>Face Ident</source>
        <translation>人脸识别</translation>
    </message>
    <message>
        <source>Face Ident(no permission)</source>
        <translation>人脸识别(无权限)</translation>
    </message>
    <message>
        <source>Stranger</source>
        <translation>陌生人</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Detect Time</source>
        <translation>检测时间</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Event Type</source>
        <translation>事件类型</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>ICNumber</source>
        <translation>IC 卡号</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>详情</translation>
    </message>
</context>
<context>
    <name>RealtimeFacematch</name>
    <message>
        <source>Face Match</source>
        <translation>人脸比对</translation>
    </message>
</context>
<context>
    <name>RealtimeLeftShow</name>
    <message>
        <source>Match Pic</source>
        <translation>比对图片</translation>
    </message>
    <message>
        <source>Pause Receive</source>
        <translation>暂停接收</translation>
    </message>
    <message>
        <source>Device: </source>
        <translation>设备:</translation>
    </message>
    <message>
        <source>Time: </source>
        <translation>时间:</translation>
    </message>
    <message>
        <source>Name: </source>
        <translation>姓名:</translation>
    </message>
    <message>
        <source>IC Number: </source>
        <translation>IC 卡号:</translation>
    </message>
</context>
<context>
    <name>RealtimeTable</name>
    <message>
        <source>Stranger</source>
        <translation>陌生人</translation>
    </message>
    <message>
        <source>Face Ident</source>
        <translation>人脸识别</translation>
    </message>
    <message>
        <source>Face Ident(no permission)</source>
        <translation>人脸识别(无权限)</translation>
    </message>
    <message>
        <source>By card</source>
        <translation>刷卡</translation>
    </message>
    <message>
        <source>By card(no permission)</source>
        <translation>刷卡(无权限)</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Detect Time</source>
        <translation>检测时间</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Event Type</source>
        <translation>事件类型</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>ICNumber</source>
        <translation>IC 卡号</translation>
    </message>
</context>
<context>
    <name>RefuseAccessWidget</name>
    <message>
        <source>Refuse Pass</source>
        <translation>拒绝通行</translation>
    </message>
    <message>
        <source>Refuse Reason:</source>
        <translation>拒绝原因:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>RegisterIcon</name>
    <message>
        <source>Time:</source>
        <translation>时间:</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
</context>
<context>
    <name>SearchCondLeftWidget</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Stranger</source>
        <translation>陌生人</translation>
    </message>
    <message>
        <source>By Condition</source>
        <translation>按条件</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Search Type</source>
        <translation>查询类型</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>IC Number</source>
        <translation>IC 卡号</translation>
    </message>
    <message>
        <source>No device is selected!</source>
        <translation>未选择设备!</translation>
    </message>
    <message>
        <source>End time must greater than begin time!</source>
        <translation>结束时间必须晚于开始时间!</translation>
    </message>
    <message>
        <source>Please input condition!</source>
        <translation>请输入查询条件!</translation>
    </message>
    <message>
        <source>No Such Person!</source>
        <translation>没有此人员!</translation>
    </message>
</context>
<context>
    <name>SearchModelLeftWidget</name>
    <message>
        <source>Picture Search</source>
        <translation>以图搜图</translation>
    </message>
    <message>
        <source>Condition Search</source>
        <translation>条件检索</translation>
    </message>
</context>
<context>
    <name>SearchResultRightWidget</name>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Device Chose</source>
        <translation>设备选择</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>阈值</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>End time must greater than begin time!</source>
        <translation>结束时间必须晚于开始时间!</translation>
    </message>
    <message>
        <source>Search Failed!</source>
        <translation>查询失败!</translation>
    </message>
</context>
<context>
    <name>VerifySystemWidget</name>
    <message>
        <source>Profile</source>
        <translation>档案</translation>
    </message>
</context>
<context>
    <name>VisitorCaptureWidget</name>
    <message>
        <source>Capture:</source>
        <translation>抓拍:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>时间:</translation>
    </message>
    <message>
        <source> Type:</source>
        <translation> 类型:</translation>
    </message>
</context>
<context>
    <name>VisitorCtrlBar</name>
    <message>
        <source>Access registration</source>
        <translation>通行登记</translation>
    </message>
    <message>
        <source>Access record</source>
        <translation>通行记录</translation>
    </message>
</context>
<context>
    <name>VisitorLogingQueryWidget</name>
    <message>
        <source>AutoRecog</source>
        <translation>自动识别</translation>
    </message>
    <message>
        <source>ManuRecog</source>
        <translation>人工识别</translation>
    </message>
    <message>
        <source>OutsideVisitor</source>
        <translation>外来访客</translation>
    </message>
    <message>
        <source>RejectVisit</source>
        <translation>拒绝来访</translation>
    </message>
    <message>
        <source>OutsideVistor</source>
        <translation>外来访客</translation>
    </message>
    <message>
        <source>RejectPass</source>
        <translation>拒绝通行</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Record query:</source>
        <translation>记录查询:</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>姓名:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>类型:</translation>
    </message>
    <message>
        <source>Start time:</source>
        <translation>开始时间:</translation>
    </message>
    <message>
        <source>Stop time:</source>
        <translation>结束时间:</translation>
    </message>
    <message>
        <source>No</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>goto</source>
        <translation>跳转</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Prev page</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>末页</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Export all</source>
        <translation>全部导出</translation>
    </message>
    <message>
        <source>Current page:</source>
        <translation>当前页:</translation>
    </message>
    <message>
        <source>Total pages:</source>
        <translation>总页数:</translation>
    </message>
    <message>
        <source>Invalid page num!</source>
        <translation>页码无效!</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Succeed to export!</source>
        <translation>导出成功!</translation>
    </message>
</context>
<context>
    <name>VisitorRegisterWidget</name>
    <message>
        <source>Go out</source>
        <translation>离开</translation>
    </message>
    <message>
        <source>No pass,please manually release!</source>
        <translation>未通过,请手动放行!</translation>
    </message>
    <message>
        <source>No record was found!</source>
        <translation>未找到记录!</translation>
    </message>
    <message>
        <source>similarity:%%1</source>
        <translation>相似度:%%1</translation>
    </message>
    <message>
        <source>BLACK!</source>
        <translation>黑名单!</translation>
    </message>
    <message>
        <source>Audit through, please release!</source>
        <translation>审核通过,请放行!</translation>
    </message>
</context>
<context>
    <name>VisitorSystemWidget</name>
    <message>
        <source>Visitor</source>
        <translation>访客</translation>
    </message>
</context>
<context>
    <name>ZTurnPage</name>
    <message>
        <source>Pre</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一页</translation>
    </message>
</context>
</TS>
